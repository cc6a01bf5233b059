#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

#include "api_endpoint.h"

namespace quippa {

// Asks the service which models it offers (GET <base>/models).
class ModelLister : public QObject {
    Q_OBJECT
public:
    explicit ModelLister(QObject* parent = nullptr);

    void listModels(const ApiEndpoint& endpoint);

Q_SIGNALS:
    void modelsListed(const QStringList& ids);
    void failed(const QString& message);

private:
    QNetworkAccessManager m_network;
};

}  // namespace quippa
