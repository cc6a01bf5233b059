#pragma once

#include <chrono>

#include "secret_backend.h"

namespace quippa {

// The Secret Service through QtKeychain, never falling back to a plain file of
// its own. Asking must never hold the program up: a store that does not answer
// in time counts as unavailable, and its late answer is ignored.
class KeychainSecretBackend : public SecretBackend {
    Q_OBJECT
public:
    using SecretBackend::SecretBackend;

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    void read(ReadDone done) override;
    void write(const QString& secret, Done done) override;
    void remove(Done done) override;

private:
    std::chrono::milliseconds m_timeout{3000};
};

}  // namespace quippa
