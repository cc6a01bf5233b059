#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace quippa {

// Finds the API key: OPENAI_API_KEY when set, else the desktop's Secret
// Service, else the settings file. The Secret Service is asked once, in the
// background and with a short time-out, because on many systems none runs and
// asking it must never hold the program up.
class KeyStore : public QObject {
    Q_OBJECT
public:
    explicit KeyStore(QObject* parent = nullptr);

    void setSecretServiceTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Asks the Secret Service once (unless the environment gives the key) and
    // calls `done` when it answered or the time-out passed.
    void load(std::function<void()> done);

    QString apiKey() const;

    // The key from the environment, else the settings file.
    static QString keyWithoutSecretService();

private:
    std::chrono::milliseconds m_timeout{3000};
    std::optional<QString> m_secret;  // what the Secret Service holds, once known
};

}  // namespace quippa
