#include "key_store.h"

#include <qt6keychain/keychain.h>

#include <QLoggingCategory>
#include <QTimer>
#include <memory>

#include "core/settings.h"

Q_LOGGING_CATEGORY(lcSecrets, "quippa.secrets")

namespace quippa {

namespace {

const QString ServiceName = QStringLiteral("Quippa");

// Runs `finish` once: either with the job's end or after the time-out; a job
// that answers late is ignored (it deletes itself when it ends).
void runWithTimeout(QKeychain::Job* job, std::chrono::milliseconds timeout, QObject* context,
                    std::function<void(QKeychain::Job*)> finish) {
    auto pending = std::make_shared<std::function<void(QKeychain::Job*)>>(std::move(finish));
    auto timer = new QTimer(context);
    timer->setSingleShot(true);
    // Whichever comes second finds nothing pending and touches nothing.
    QObject::connect(job, &QKeychain::Job::finished, context, [pending, timer](QKeychain::Job* j) {
        if (!*pending) return;
        timer->deleteLater();
        std::exchange(*pending, {})(j);
    });
    QObject::connect(timer, &QTimer::timeout, context, [pending, timer] {
        if (!*pending) return;
        timer->deleteLater();
        qCInfo(lcSecrets) << "The Secret Service did not answer in time; not using it";
        std::exchange(*pending, {})(nullptr);
    });
    job->setAutoDelete(true);
    timer->start(timeout);
    job->start();
}

}  // namespace

KeyStore::KeyStore(QObject* parent) : QObject(parent) {}

void KeyStore::load(std::function<void()> done) {
    if (!qEnvironmentVariableIsEmpty("OPENAI_API_KEY")) {
        if (done) done();
        return;
    }
    auto job = new QKeychain::ReadPasswordJob(ServiceName);
    job->setKey(QString::fromLatin1(keys::APIKey));
    job->setInsecureFallback(false);
    runWithTimeout(job, m_timeout, this, [this, done](QKeychain::Job* finished) {
        auto read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        if (read && read->error() == QKeychain::NoError)
            m_secret = read->textData();
        else if (read && read->error() != QKeychain::EntryNotFound)
            qCInfo(lcSecrets) << "Secret Service not used:" << read->errorString();
        if (done) done();
    });
}

QString KeyStore::apiKey() const {
    if (qEnvironmentVariableIsEmpty("OPENAI_API_KEY") && m_secret && !m_secret->isEmpty())
        return *m_secret;
    return keyWithoutSecretService();
}

QString KeyStore::keyWithoutSecretService() {
    if (!qEnvironmentVariableIsEmpty("OPENAI_API_KEY"))
        return qEnvironmentVariable("OPENAI_API_KEY");
    return Settings().stringForKey(keys::APIKey);
}

}  // namespace quippa
