#pragma once

#include <QWidget>

#include "update/update_download.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quippa {

struct VersionEntry;

// Downloads a new version with its progress in view, then opens it with the
// desktop's default handler. A failed or cancelled download leaves no file.
class UpdaterPanel : public QWidget {
    Q_OBJECT
public:
    explicit UpdaterPanel(QNetworkAccessManager* network, QWidget* parent = nullptr);

    void showUpdaterPanelWithSource(const VersionEntry& entry);
    // The user's download folder, else the cache folder.
    static QString downloadFolder();

    UpdateDownload* download() { return &m_download; }
    QLabel* targetNameField = nullptr;
    QLabel* progressTextField = nullptr;
    QProgressBar* progressIndicator = nullptr;
    QPushButton* cancelButton = nullptr;

Q_SIGNALS:
    // The download is complete and handed to the desktop.
    void opened(const QString& path);

private:
    void onProgress(qint64 received, qint64 total);
    void onSucceeded(const QString& path);
    void onFailed(const QString& reason);
    void cancelClicked();

    UpdateDownload m_download;
};

}  // namespace quippa
