/*
 * Resolves the API key by precedence: the environment variable, then the settings file, then the
 * Secret Service value cached by load(). New keys are written to the Secret Service while it is
 * known to answer, and to the settings file otherwise. Until load() has answered, the cached
 * secret reads as absent and m_serviceRuns as false. A write in flight is served from m_pending,
 * so apiKey() returns the new key at once.
 */
#include "key_store.h"

#include "core/settings.h"
#include "keychain_secret_backend.h"

namespace quippa {

namespace {

bool environmentGivesKey() {
    // A variable that is set but empty counts as not given.
    return !qEnvironmentVariableIsEmpty("OPENAI_API_KEY");
}

}  // namespace

KeyStore::TypedKey KeyStore::cleanTypedKey(const QString& typed) {
    const QString key = typed.trimmed();
    // Example: "  ab-12\n" trims to "ab-12" with no problem, while "ab 12" keeps its inner space
    // and gets the message; the trimmed key is returned either way.
    for (const QChar c : key) {
        // Keys are printable ASCII; anything else would break the request header.
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return {key, tr("An API key holds only letters, digits and punctuation, with no "
                            "spaces or line breaks inside. Check what was pasted.")};
    }
    return {key, {}};
}

KeyStore::KeyStore(QObject* parent) : KeyStore(std::make_unique<KeychainSecretBackend>(), parent) {}

KeyStore::KeyStore(std::unique_ptr<SecretBackend> backend, QObject* parent)
    : QObject(parent), m_backend(std::move(backend)) {}

KeyStore::~KeyStore() = default;

void KeyStore::load(std::function<void()> done) {
    if (environmentGivesKey()) {
        if (done) done();
        return;
    }
    m_backend->read([this, done](SecretBackend::Result result, const QString& secret) {
        // NotFound still means a store answers, so later keys go there; only Unavailable, which
        // includes the time-out, sends them to the settings file.
        m_serviceRuns = result != SecretBackend::Result::Unavailable;
        if (result == SecretBackend::Result::Done) m_secret = secret;
        if (done) done();
    });
}

QString KeyStore::apiKey() const {
    if (environmentGivesKey()) return qEnvironmentVariable("OPENAI_API_KEY");
    if (m_pending) return *m_pending;
    const QString stored = Settings().stringForKey(keys::APIKey);
    // An empty settings value lets the cached secret through; a non-empty one wins over it.
    if (stored.isEmpty() && m_secret) return *m_secret;
    return stored;
}

KeyStore::Place KeyStore::place() const {
    if (environmentGivesKey()) return Place::Environment;
    if (!Settings().stringForKey(keys::APIKey).isEmpty()) return Place::SettingsFile;
    if (m_secret && !m_secret->isEmpty()) return Place::SecretService;
    return Place::None;
}

void KeyStore::storeKey(const QString& key, std::function<void(Place)> done) {
    if (key.isEmpty()) {
        Settings().removeObjectForKey(keys::APIKey);
        m_secret.reset();
        m_pending.reset();
        // The removal result is ignored; place() already reads None or Environment, since both
        // local copies are gone.
        if (m_serviceRuns) m_backend->remove([](SecretBackend::Result) {});
        if (done) done(place());
        return;
    }
    if (!m_serviceRuns) {
        Settings().setString(keys::APIKey, key);
        if (done) done(place());
        return;
    }
    // The key counts as in use from now on, before the store answers.
    m_pending = key;
    m_backend->write(key, [this, key, done](SecretBackend::Result result) {
        // Example: key A, then key B, is typed before A's answer arrives; A's callback sees
        // m_pending == B and returns without touching state or calling its done.
        if (m_pending != key) return;  // a later key is on its way
        m_pending.reset();
        if (result == SecretBackend::Result::Done) {
            m_secret = key;
            Settings().removeObjectForKey(keys::APIKey);
        } else {
            // A refused or late write stops further Secret Service use until the next load().
            m_serviceRuns = false;
            Settings().setString(keys::APIKey, key);
        }
        if (done) done(place());
    });
}

bool KeyStore::needsStoring(const QString& key) const {
    if (environmentGivesKey()) return false;
    if (key != apiKey()) return true;
    // The same key is worth storing again only to move it from the settings file into a running
    // Secret Service.
    return !key.isEmpty() && m_serviceRuns && place() == Place::SettingsFile;
}

QString KeyStore::keyWithoutSecretService() {
    if (environmentGivesKey()) return qEnvironmentVariable("OPENAI_API_KEY");
    return Settings().stringForKey(keys::APIKey);
}

QString KeyStore::placeDescription() const {
    switch (place()) {
        case Place::None:
            return tr("No API key is stored.");
        case Place::Environment:
            return tr(
                "The environment provides the key (OPENAI_API_KEY); it is used in place of "
                "a stored one.");
        case Place::SecretService:
            return tr("The key is kept in your desktop's keyring (Secret Service).");
        case Place::SettingsFile:
            if (m_serviceRuns)
                return tr("The key is kept in Quippa's settings file %1, readable by you only. "
                          "Enter it again to move it into your desktop's keyring.")
                    .arg(Settings().filePath());
            return tr("No keyring (Secret Service) is running, so the key is kept in Quippa's "
                      "settings file %1, readable by you only.")
                .arg(Settings().filePath());
    }
    return {};
}

QString KeyStore::newKeyDescription() const {
    if (m_serviceRuns) return tr("Quippa keeps it in your desktop's keyring (Secret Service).");
    return tr("No keyring (Secret Service) is running, so Quippa keeps it in its settings file "
              "%1, readable by you only.")
        .arg(Settings().filePath());
}

}  // namespace quippa
