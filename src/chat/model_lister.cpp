#include "model_lister.h"

#include <QNetworkReply>

#include "chat_log.h"
#include "chat_request_builder.h"
#include "service_replies.h"

namespace quippa {

ModelLister::ModelLister(QObject* parent) : QObject(parent) {}

void ModelLister::listModels(const ApiEndpoint& endpoint) {
    if (!endpoint.baseURL.isValid()) {
        Q_EMIT failed(endpoint.problem.isEmpty() ? tr("Invalid API base URL") : endpoint.problem);
        return;
    }
    QNetworkReply* reply = m_network.get(modelsRequest(endpoint));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (status != 0 && status != 200) {
            QString text = tr("** error code %1").arg(status);
            if (const QString message = serviceErrorMessage(body); !message.isEmpty())
                text += QStringLiteral(": ") + message;
            Q_EMIT failed(text);
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            qCWarning(lcChat) << "Error:" << reply->errorString();
            Q_EMIT failed(reply->errorString());
            return;
        }
        const std::optional<QStringList> ids = parseModelIds(body);
        if (!ids) {
            Q_EMIT failed(tr("** the service's model list could not be read"));
            return;
        }
        Q_EMIT modelsListed(*ids);
    });
}

}  // namespace quippa
