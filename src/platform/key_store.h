#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quippa {

class SecretBackend;

// Finds and keeps the API key. The key comes from OPENAI_API_KEY when set,
// else from the settings file, else from the desktop's Secret Service. A key
// the user types goes to the Secret Service when one runs (and leaves the
// settings file), otherwise to the settings file; so a key in the settings
// file is always newer than one in the Secret Service and wins over it.
class KeyStore : public QObject {
    Q_OBJECT
public:
    // Where the key in use comes from.
    enum class Place { None, Environment, SecretService, SettingsFile };

    // A key as the user typed or pasted it: spaces and line breaks around it
    // are dropped; anything else that no key holds is a problem to show.
    struct TypedKey {
        QString key;
        QString problem;  // empty when the key can be stored
    };
    static TypedKey cleanTypedKey(const QString& typed);

    // With the desktop's Secret Service.
    explicit KeyStore(QObject* parent = nullptr);
    KeyStore(std::unique_ptr<SecretBackend> backend, QObject* parent = nullptr);
    ~KeyStore() override;

    // Asks the Secret Service once (unless the environment gives the key) and
    // calls `done` when it answered or the time-out passed.
    void load(std::function<void()> done);

    QString apiKey() const;
    Place place() const;
    // Whether the Secret Service answered when it was last asked.
    bool secretServiceRuns() const { return m_serviceRuns; }

    // Stores a cleaned key (see cleanTypedKey); an empty one forgets the key
    // in both places. `done` learns where the key in use now comes from.
    void storeKey(const QString& key, std::function<void(Place)> done = {});
    // Whether storing this cleaned key would change anything: a new key, or
    // one that can now move from the settings file into the Secret Service.
    bool needsStoring(const QString& key) const;

    // The key from the environment, else the settings file.
    static QString keyWithoutSecretService();

    // For the user: where the key in use is kept, and where a key typed now goes.
    QString placeDescription() const;
    QString newKeyDescription() const;

private:
    std::unique_ptr<SecretBackend> m_backend;
    bool m_serviceRuns = false;
    std::optional<QString> m_secret;  // what the Secret Service holds, once known
    // A key being written, in use until the Secret Service has answered.
    std::optional<QString> m_pending;
};

}  // namespace quippa
