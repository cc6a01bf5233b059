#pragma once

#include <optional>

#include "platform/secret_backend.h"

namespace quippa {

// A Secret Service in memory that answers on the next turn of the event loop,
// as a real one does; it can be made to stop answering.
class FakeSecretBackend : public SecretBackend {
    Q_OBJECT
public:
    using SecretBackend::SecretBackend;

    void setAvailable(bool available) { m_available = available; }
    void setSecret(std::optional<QString> secret) { m_secret = std::move(secret); }
    std::optional<QString> secret() const { return m_secret; }

    void read(ReadDone done) override;
    void write(const QString& secret, Done done) override;
    void remove(Done done) override;

private:
    bool m_available = true;
    std::optional<QString> m_secret;
};

}  // namespace quippa
