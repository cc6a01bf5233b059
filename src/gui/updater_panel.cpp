/*
 * Shows the download of a new version in a dialog window and opens the file when it is done.
 * showUpdaterPanelWithSource resets the widgets, shows the window and starts the UpdateDownload.
 * The download's signals then drive the label, progress bar and text, while Cancel stops the
 * download and hides the window. The window can be shown again for another entry, so each start
 * resets the widgets the signals change.
 */
#include "updater_panel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "theme.h"
#include "update/version_list.h"

namespace quippa {

UpdaterPanel::UpdaterPanel(QNetworkAccessManager* network, QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_download(network) {
    setWindowTitle(tr("Downloading Quippa"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    targetNameField = new QLabel(this);
    targetNameField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progressIndicator = new QProgressBar(this);
    progressIndicator->setRange(0, 100);
    progressTextField = new QLabel(this);
    progressTextField->setWordWrap(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    layout->addWidget(targetNameField);
    layout->addWidget(progressIndicator);
    layout->addWidget(progressTextField);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);

    connect(cancelButton, &QPushButton::clicked, this, &UpdaterPanel::cancelClicked);
    // The text that started carries replaces the URL's file name set in
    // showUpdaterPanelWithSource.
    connect(&m_download, &UpdateDownload::started, targetNameField, &QLabel::setText);
    connect(&m_download, &UpdateDownload::progress, this, &UpdaterPanel::onProgress);
    connect(&m_download, &UpdateDownload::succeeded, this, &UpdaterPanel::onSucceeded);
    connect(&m_download, &UpdateDownload::failed, this, &UpdaterPanel::onFailed);
}

// An empty result means no writable download folder was found, so the cache folder is used
// instead.
QString UpdaterPanel::downloadFolder() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty()) return downloads;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void UpdaterPanel::showUpdaterPanelWithSource(const VersionEntry& entry) {
    // The theme is applied at each showing, so a theme change since the last download takes
    // effect.
    applyAppearance(this, appearanceForTheme());
    targetNameField->setText(entry.url.fileName());
    progressIndicator->setRange(0, 100);
    progressIndicator->setValue(0);
    progressTextField->setText(tr("Downloading..."));
    cancelButton->setText(tr("Cancel"));
    show();
    raise();
    activateWindow();
    m_download.start(entry.url, downloadFolder(), entry.sha256);
}

void UpdaterPanel::onProgress(qint64 received, qint64 total) {
    const QLocale locale;
    if (total > 0) {
        progressIndicator->setRange(0, 100);
        // Integer percent, multiplied before dividing: 300 of 1200 bytes gives 300*100/1200 = 25,
        // and the product fits in qint64.
        progressIndicator->setValue(static_cast<int>(received * 100 / total));
        progressTextField->setText(
            tr("Downloading... %1 of %2")
                .arg(locale.formattedDataSize(received), locale.formattedDataSize(total)));
    } else {
        progressIndicator->setRange(0, 0);  // busy: the size is not known
        progressTextField->setText(tr("Downloading... %1").arg(locale.formattedDataSize(received)));
    }
}

void UpdaterPanel::onSucceeded(const QString& path) {
    // The range is set back here and in onFailed because an unknown size may have left the bar
    // busy at 0..0.
    progressIndicator->setRange(0, 100);
    progressIndicator->setValue(100);
    progressTextField->setText(tr("Download Complete"));
    hide();
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    Q_EMIT opened(path);
}

void UpdaterPanel::onFailed(const QString& reason) {
    progressIndicator->setRange(0, 100);
    progressTextField->setText(tr("Download failed!!") + u'\n' + reason);
    // The button reads Close, but it still calls cancel and then hides the window.
    cancelButton->setText(tr("Close"));
}

void UpdaterPanel::cancelClicked() {
    m_download.cancel();
    hide();
}

}  // namespace quippa
