/*
 * Sends every GET and POST through one QNetworkAccessManager and marks each request so that Qt
 * holds every redirect until it is approved. watch() then attaches three guards to the reply: an
 * origin check for redirects, an idle timer and an overall timer. Each guard ends the reply
 * through stop(), which stores a reason for the user as a dynamic property before aborting.
 * stopReason() and errorText() read that property back from the same reply object.
 */
#include "service_network.h"

#include <QTimer>

#include "chat_log.h"

namespace quippa {

namespace {

// The dynamic property that carries the stop reason; stop() writes it and stopReason() reads it,
// so both must use this one name.
constexpr char StopReason[] = "quippaStopReason";

// Ends the reply; errorText gives `reason` for it.
void stop(QNetworkReply* reply, const QString& reason) {
    // Set before abort(), so that any handler that reacts to the aborted reply already finds the
    // reason.
    reply->setProperty(StopReason, reason);
    reply->abort();
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == u"https" ? 443 : 80; };
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

}  // namespace

ServiceNetwork::ServiceNetwork(QObject* parent) : QObject(parent) {}

QNetworkReply* ServiceNetwork::get(QNetworkRequest request, const ReplyLimits& limits) {
    return watch(m_manager.get(guarded(std::move(request))), limits);
}

QNetworkReply* ServiceNetwork::post(QNetworkRequest request, const QByteArray& body,
                                    const ReplyLimits& limits) {
    return watch(m_manager.post(guarded(std::move(request)), body), limits);
}

QString ServiceNetwork::stopReason(const QNetworkReply* reply) {
    return reply->property(StopReason).toString();
}

QString ServiceNetwork::errorText(const QNetworkReply* reply) {
    const QString reason = stopReason(reply);
    return reason.isEmpty() ? reply->errorString() : reason;
}

QNetworkRequest ServiceNetwork::guarded(QNetworkRequest request) {
    // Each redirect waits for the origin check in watch().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

QNetworkReply* ServiceNetwork::watch(QNetworkReply* reply, const ReplyLimits& limits) {
    // Every hop is compared with the URL first requested, so a chain of allowed redirects can
    // never leave that origin.
    const QUrl origin = reply->request().url();
    connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl& target) {
        if (sameOrigin(origin, target)) {
            // Under UserVerifiedRedirectPolicy, Qt follows the hop only after this signal; without
            // it the reply would stall at the redirect.
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCWarning(lcChat).noquote() << "Refused a redirect to" << target.toDisplayString();
        stop(reply,
             tr("** redirect to %1 refused: the request goes to %2 only")
                 .arg(target.toDisplayString(QUrl::RemoveUserInfo),
                      origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                          .toDisplayString()));
    });

    // A child of the reply, so it is deleted with it. Each progress signal restarts it, so it
    // fires only after a whole idleTimeout (60 s by default) with no byte in either direction.
    auto idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(limits.idleTimeout);
    connect(idle, &QTimer::timeout, reply, [reply] { stop(reply, tr("The request timed out.")); });
    const auto active = [idle] { idle->start(); };
    connect(reply, &QNetworkReply::downloadProgress, idle, active);
    connect(reply, &QNetworkReply::uploadProgress, idle, active);
    // Stopping at the finish keeps a late time-out from aborting a reply that is already done.
    connect(reply, &QNetworkReply::finished, idle, &QTimer::stop);
    idle->start();

    // Keep-alive comments or a trickle of bytes never leave the reply idle.
    auto overall = new QTimer(reply);
    overall->setSingleShot(true);
    // Only used in the message, in whole seconds: a limit of 1500 ms shows as 1 s.
    const qint64 seconds =
        std::chrono::duration_cast<std::chrono::seconds>(limits.timeLimit).count();
    connect(overall, &QTimer::timeout, reply, [reply, seconds] {
        stop(reply,
             tr("** stopped at the time limit of %1 s (QuippaAnswerTimeLimit)").arg(seconds));
    });
    connect(reply, &QNetworkReply::finished, overall, &QTimer::stop);
    // Started once and never restarted by progress, so it bounds the whole reply however steadily
    // bytes arrive.
    overall->start(limits.timeLimit);
    return reply;
}

}  // namespace quippa
