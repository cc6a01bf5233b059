/*
 * Downloads one file over http or https into a folder, hashing and writing each chunk as it
 * arrives, and publishes the file only after onFinished's length, digest and commit checks pass.
 * start prepares the save file, digest and byte counter, then connects the reply's readyRead and
 * finished signals to onReadyRead and onFinished. Every failure goes through fail, which logs the
 * reason, calls stop and emits failed. stop is the one place that drops the reply and discards the
 * unfinished save file, and start, cancel, the destructor and fail all rely on it.
 */
#include "update_download.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

namespace quippa {

namespace {

bool isWebScheme(const QUrl& url) {
    return url.scheme() == u"https" || url.scheme() == u"http";
}

}  // namespace

UpdateDownload::UpdateDownload(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_network(network) {}

UpdateDownload::~UpdateDownload() {
    stop();
}

// The name comes from the address's last path segment. Every character other than a letter, digit
// or "._+-" becomes "_", and leading dots are dropped so the file is not hidden. Example:
// ".../Quippa 2.1.tar.gz" becomes "Quippa_2.1.tar.gz". If that name exists, a number goes before
// the last suffix, giving "Quippa_2.1.tar (1).gz", then "(2)" and so on.
QString UpdateDownload::targetPathFor(const QUrl& url, const QString& folder) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._+-]"));
    QString name = url.fileName();
    name.replace(unsafe, QStringLiteral("_"));
    while (name.startsWith(u'.')) name.remove(0, 1);
    if (name.isEmpty()) name = QStringLiteral("Quippa-update");
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int number = 1; QFileInfo::exists(path); ++number)
        path = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(suffix));
    return path;
}

void UpdateDownload::start(const QUrl& url, const QString& folder, const QByteArray& sha256) {
    // Any running download is abandoned first, so its reply and partial file cannot mix with this
    // one.
    stop();
    if (!isWebScheme(url)) {
        fail(tr("Only web addresses can be downloaded: %1").arg(url.toDisplayString()));
        return;
    }
    if (!QDir().mkpath(folder)) {
        fail(tr("Cannot create the folder %1").arg(folder));
        return;
    }
    m_file = std::make_unique<QSaveFile>(targetPathFor(url, folder));
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(tr("Cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
        return;
    }
    m_expectedDigest = sha256;
    // The hash and byte count would otherwise carry over from an earlier download on the same
    // object.
    m_hash.reset();
    m_received = 0;
    QNetworkRequest request(url);
    // Redirects may lead to a mirror, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_stallTimeout.count()));
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::onFinished);
    Q_EMIT started(QFileInfo(m_file->fileName()).fileName());
}

void UpdateDownload::cancel() {
    stop();
}

void UpdateDownload::stop() {
    if (m_reply) {
        // Disconnecting before abort keeps the finished signal that abort can raise from reaching
        // onFinished.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_file) {
        // cancelWriting makes the save file drop its partial contents instead of publishing them.
        m_file->cancelWriting();
        m_file.reset();
    }
}

void UpdateDownload::onReadyRead() {
    const QByteArray data = m_reply->readAll();
    m_received += data.size();
    m_hash.addData(data);
    if (m_file->write(data) != data.size()) {
        fail(tr("Cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = length.isValid() ? length.toLongLong() : -1;
    // A server that sends more than its announced length fails at once rather than at the end.
    if (total >= 0 && m_received > total) {
        fail(tr("The server sent more than the %1 bytes it announced").arg(total));
        return;
    }
    Q_EMIT progress(m_received, total);
}

void UpdateDownload::onFinished() {
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(m_reply->errorString());
        return;
    }
    // Redirects are followed, so the final address is checked again here.
    if (!isWebScheme(m_reply->url())) {
        fail(tr("The download was redirected away from the web"));
        return;
    }
    // This reads any bytes still buffered. That read can fail on its own, and then fail has
    // already cleared m_reply, so the next line stops.
    onReadyRead();
    if (!m_reply) return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != m_received) {
        fail(tr("The download stopped after %1 of %2 bytes")
                 .arg(m_received)
                 .arg(length.toLongLong()));
        return;
    }
    if (!m_expectedDigest.isEmpty() && m_hash.result() != m_expectedDigest) {
        fail(tr("The download does not match the published SHA-256 digest"));
        return;
    }
    if (!m_file->commit()) {
        fail(tr("Cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
        return;
    }
    const QString path = m_file->fileName();
    m_file.reset();
    m_reply->deleteLater();
    m_reply = nullptr;
    Q_EMIT succeeded(path);
}

void UpdateDownload::fail(const QString& reason) {
    qCWarning(lcUpdate) << "Download failed:" << reason;
    stop();
    Q_EMIT failed(reason);
}

}  // namespace quippa
