#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>

#include "api_endpoint.h"

namespace quippa {

class ModelLister;

// Lists the service's chat models in the background for the model menu. A
// listing that has not ended within the time-out fails; a new listing
// replaces one still running, whose answer is then ignored.
class ModelCatalog : public QObject {
    Q_OBJECT
public:
    explicit ModelCatalog(QObject* parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    void refresh(const ApiEndpoint& endpoint);
    bool isListing() const { return m_lister != nullptr; }

Q_SIGNALS:
    void listed(const QStringList& chatModels);
    // A short note on why the list could not be had.
    void failed(const QString& note);

private:
    void finish();

    std::chrono::milliseconds m_timeout{10000};
    ModelLister* m_lister = nullptr;  // the listing running, if any
    QTimer m_timer;
};

}  // namespace quippa
