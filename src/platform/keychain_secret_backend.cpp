#include "keychain_secret_backend.h"

#include <qt6keychain/keychain.h>

#include <QLoggingCategory>
#include <QTimer>
#include <memory>

#include "core/settings_keys.h"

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
    job->setKey(QString::fromLatin1(keys::APIKey));
    job->setInsecureFallback(false);
    timer->start(timeout);
    job->start();
}

// What a finished job (or none, after the time-out) means; the reason for a
// refusal goes to the log, the secret never does.
SecretBackend::Result resultOf(const QKeychain::Job* job) {
    if (!job) return SecretBackend::Result::Unavailable;
    switch (job->error()) {
        case QKeychain::NoError:
            return SecretBackend::Result::Done;
        case QKeychain::EntryNotFound:
            return SecretBackend::Result::NotFound;
        default:
            qCInfo(lcSecrets) << "Secret Service not used:" << job->errorString();
            return SecretBackend::Result::Unavailable;
    }
}

}  // namespace

void KeychainSecretBackend::read(ReadDone done) {
    auto job = new QKeychain::ReadPasswordJob(ServiceName);
    runWithTimeout(job, m_timeout, this, [done](QKeychain::Job* finished) {
        const Result result = resultOf(finished);
        const auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        done(result, result == Result::Done ? read->textData() : QString());
    });
}

void KeychainSecretBackend::write(const QString& secret, Done done) {
    auto job = new QKeychain::WritePasswordJob(ServiceName);
    job->setTextData(secret);
    runWithTimeout(job, m_timeout, this,
                   [done](QKeychain::Job* finished) { done(resultOf(finished)); });
}

void KeychainSecretBackend::remove(Done done) {
    auto job = new QKeychain::DeletePasswordJob(ServiceName);
    runWithTimeout(job, m_timeout, this,
                   [done](QKeychain::Job* finished) { done(resultOf(finished)); });
}

}  // namespace quippa
