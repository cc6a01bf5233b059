#include "model_catalog.h"

#include "model_choice.h"
#include "model_lister.h"

namespace quippa {

// Runs one ModelLister at a time under a single-shot timer. Listed ids are filtered to chat models
// before listed is emitted. Whichever ends first (answer, failure or time-out) calls finish, which
// stops the timer and schedules the lister's deletion.
ModelCatalog::ModelCatalog(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        finish();
        Q_EMIT failed(tr("the service did not answer in time"));
    });
}

void ModelCatalog::refresh(const ApiEndpoint& endpoint) {
    finish();
    auto* lister = new ModelLister(this);
    m_lister = lister;
    connect(lister, &ModelLister::modelsListed, this, [this, lister](const QStringList& ids) {
        // Each handler compares its own lister with m_lister. Signals from a lister that a later
        // refresh replaced are dropped.
        if (lister != m_lister) return;
        finish();
        Q_EMIT listed(chatModelIds(ids));
    });
    connect(lister, &ModelLister::failed, this, [this, lister](const QString& message) {
        if (lister != m_lister) return;
        finish();
        Q_EMIT failed(message);
    });
    m_timer.start(m_timeout);
    lister->listModels(endpoint);
}

// Ends the running listing: deleting the lister drops its request.
void ModelCatalog::finish() {
    m_timer.stop();
    if (m_lister) m_lister->deleteLater();
    m_lister = nullptr;
}

}  // namespace quippa
