/*
 * Sends a GET for the service's model list and reads the body piece by piece as it arrives, within
 * size limits. A non-200 status switches to the error-body limit and ends in a failure that
 * carries the service's message. Each failure after the request is sent disconnects, aborts and
 * schedules deletion of the reply before emitting failed. Success parses the ids and emits
 * modelsListed.
 */
#include "model_lister.h"

#include <QNetworkReply>
#include <memory>

#include "chat_log.h"
#include "chat_request_builder.h"
#include "service_replies.h"

namespace quippa {

namespace {

int httpStatus(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

ModelLister::ModelLister(QObject* parent) : QObject(parent) {}

void ModelLister::listModels(const ApiEndpoint& endpoint) {
    if (!endpoint.baseURL.isValid()) {
        Q_EMIT failed(endpoint.problem.isEmpty() ? tr("Invalid API base URL") : endpoint.problem);
        return;
    }
    const ReplyLimits limits = m_fixedLimits.value_or(ReplyLimits::standard());
    QNetworkReply* reply = m_network.get(modelsRequest(endpoint), limits);
    auto body = std::make_shared<QByteArray>();
    // Status 0 means no status has arrived yet, so early data is read under the normal body limit.
    const auto refused = [reply] {
        const int status = httpStatus(reply);
        return status != 0 && status != 200;
    };
    const auto refusal = [reply, body] {
        return withServiceMessage(tr("** error code %1").arg(httpStatus(reply)), *body);
    };
    const auto fail = [this, reply](const QString& message) {
        // Disconnecting first keeps the finished signal that abort emits from running the handler
        // a second time.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        Q_EMIT failed(message);
    };
    // Reads what has come; past a limit, ends the request (false).
    const auto take = [=] {
        if (readWithin(reply, *body, refused() ? limits.errorBodyBytes : limits.bodyBytes))
            return true;
        fail(refused() ? refusal()
                       : tr("** the model list is larger than %1; stopped")
                             .arg(limitText(limits.bodyBytes)));
        return false;
    };

    connect(reply, &QNetworkReply::readyRead, this, take);
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        if (const QString reason = ServiceNetwork::stopReason(reply); !reason.isEmpty()) {
            fail(reason);
            return;
        }
        // Reads what is still unread before judging the reply. A body over its limit has already
        // failed inside take.
        if (!take()) return;
        if (refused()) {
            fail(refusal());
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            qCWarning(lcChat) << "Error:" << reply->errorString();
            fail(reply->errorString());
            return;
        }
        reply->deleteLater();
        const std::optional<QStringList> ids = parseModelIds(*body);
        if (!ids) {
            Q_EMIT failed(tr("** the service's model list could not be read"));
            return;
        }
        Q_EMIT modelsListed(*ids);
    });
}

}  // namespace quippa
