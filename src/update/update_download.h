#pragma once

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace quippa {

// Downloads a new version into a folder. The file appears under its final
// name only when it is whole: the announced length was received and, when a
// digest is given, its SHA-256 matches. Anything else leaves no file behind.
class UpdateDownload : public QObject {
    Q_OBJECT
public:
    explicit UpdateDownload(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~UpdateDownload() override;

    // Seconds without a byte after which the download fails.
    void setStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }
    void start(const QUrl& url, const QString& folder, const QByteArray& sha256 = {});
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }

    // The name the file gets in the folder: the address's last path component,
    // reduced to a safe file name, numbered when one of that name exists.
    static QString targetPathFor(const QUrl& url, const QString& folder);

Q_SIGNALS:
    void started(const QString& fileName);
    void progress(qint64 received, qint64 total);  // total -1 when unknown
    void succeeded(const QString& path);
    void failed(const QString& reason);

private:
    void onReadyRead();
    void onFinished();
    void fail(const QString& reason);
    void stop();

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_expectedDigest;
    qint64 m_received = 0;
    std::chrono::milliseconds m_stallTimeout{std::chrono::seconds(30)};
};

}  // namespace quippa
