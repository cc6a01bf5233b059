/*
 * Fetches a version list over HTTP, parses it with readVersionList and compares its version with
 * the running one, then emits finished with the outcome. start sends the request and arms a
 * single-shot timer. A timeout or an oversized download aborts the reply, which then finishes with
 * an error. onFinished turns the reply into a result, and finish stops the timer, clears m_reply
 * and logs any failure.
 */
#include "update_check.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "version_number.h"

Q_LOGGING_CATEGORY(lcUpdate, "quippa.update")

namespace quippa {

namespace {

// A version list is a few hundred bytes; anything far larger is not one.
constexpr qint64 MaximumListSize = 1024 * 1024;

}  // namespace

UpdateCheck::UpdateCheck(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_network(network) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Aborting makes the reply finish with an error while the timer is no longer active, which
        // onFinished reports as a timeout.
        if (m_reply) m_reply->abort();
    });
}

void UpdateCheck::start(const QUrl& versionListURL, const QString& ownVersion) {
    // A check still running is dropped without a result; disconnecting first keeps its abort from
    // reaching onFinished.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_ownVersion = ownVersion;
    QNetworkRequest request(versionListURL);
    // Redirects are followed unless they lead from HTTPS to HTTP, and the cache is bypassed so
    // each check sees the current list.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // A download past 1 MiB is aborted and ends with an error while the timer is still active.
        if (received > MaximumListSize) m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::onFinished);
    m_timer.start(m_timeout);
}

void UpdateCheck::onFinished() {
    QNetworkReply* reply = m_reply;
    reply->deleteLater();
    UpdateCheckResult result;
    if (reply->error() != QNetworkReply::NoError) {
        // An active timer means the error came from the network or the size limit; a stopped one
        // means the timeout fired. With an m_timeout of 10 s, the reason reads "no answer within
        // 10 seconds".
        result.reason =
            m_timer.isActive()
                ? reply->errorString()
                : QStringLiteral("no answer within %1 seconds")
                      .arg(std::chrono::duration_cast<std::chrono::seconds>(m_timeout).count());
        finish(result);
        return;
    }
    QString error;
    const std::optional<VersionEntry> entry = readVersionList(reply->readAll(), &error);
    if (!entry) {
        result.outcome = UpdateCheckResult::Outcome::Malformed;
        result.reason = QStringLiteral("could not read the version list: %1").arg(error);
        finish(result);
        return;
    }
    result.entry = *entry;
    // Only a strictly newer listed version counts as an update; an equal or older one reads as up
    // to date.
    result.outcome = compareVersions(entry->version, m_ownVersion) > 0
                         ? UpdateCheckResult::Outcome::Newer
                         : UpdateCheckResult::Outcome::UpToDate;
    finish(result);
}

void UpdateCheck::finish(const UpdateCheckResult& result) {
    m_timer.stop();
    // Clearing m_reply before emitting lets a slot start a new check without aborting and deleting
    // the reply that just finished.
    m_reply = nullptr;
    if (!result.reason.isEmpty()) qCInfo(lcUpdate) << "Update check failed:" << result.reason;
    Q_EMIT finished(result);
}

}  // namespace quippa
