/*
 * Answers every request from a zero-delay timer, so callbacks run on a later turn of the event
 * loop and never inside the call. Availability is checked when the answer runs, not when the
 * request is made.
 */
#include "fake_secret_backend.h"

#include <QTimer>

namespace quippa {

void FakeSecretBackend::read(ReadDone done) {
    QTimer::singleShot(0, this, [this, done] {
        if (!m_available) return done(Result::Unavailable, {});
        if (!m_secret) return done(Result::NotFound, {});
        done(Result::Done, *m_secret);
    });
}

void FakeSecretBackend::write(const QString& secret, Done done) {
    QTimer::singleShot(0, this, [this, secret, done] {
        if (!m_available) return done(Result::Unavailable);
        m_secret = secret;
        done(Result::Done);
    });
}

void FakeSecretBackend::remove(Done done) {
    QTimer::singleShot(0, this, [this, done] {
        if (!m_available) return done(Result::Unavailable);
        // Removing an absent secret still succeeds in effect but answers NotFound.
        const bool had = m_secret.has_value();
        m_secret.reset();
        done(had ? Result::Done : Result::NotFound);
    });
}

}  // namespace quippa
