#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

#include "api_endpoint.h"
#include "reply_limits.h"
#include "service_network.h"

namespace quippa {

// Asks the service which models it offers (GET <base>/models).
class ModelLister : public QObject {
    Q_OBJECT
public:
    explicit ModelLister(QObject* parent = nullptr);

    // Sizes and times the request keeps to; by default the standard ones.
    void setLimits(const ReplyLimits& limits) { m_fixedLimits = limits; }

    void listModels(const ApiEndpoint& endpoint);

Q_SIGNALS:
    void modelsListed(const QStringList& ids);
    void failed(const QString& message);

private:
    ServiceNetwork m_network;
    std::optional<ReplyLimits> m_fixedLimits;
};

}  // namespace quippa
