/*
 * Tests where KeyStore puts the API key and what it reports about it. Each test builds a store
 * over a FakeSecretBackend whose availability and secret are set in advance, and waits for the
 * asynchronous load. It then stores a key, also asynchronously, and checks three things: where the
 * key landed, what apiKey(), place() and placeDescription() report, and whether needsStoring still
 * asks for a write. The environment variable takes precedence over both stores. SetUp and TearDown
 * clear that variable and the settings entry, so no key passes from one test to the next.
 */
#include "platform/key_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTest>

#include "core/settings.h"
#include "platform/fake/fake_secret_backend.h"

using namespace quippa;
using Place = KeyStore::Place;

namespace {

const QString OldKey = QStringLiteral("sk-old-key-in-the-keyring");
const QString TypedKey = QStringLiteral("sk-typed-by-the-user-0123");

class KeyStoreTest : public testing::Test {
protected:
    void SetUp() override {
        qunsetenv("OPENAI_API_KEY");
        Settings().removeObjectForKey(keys::APIKey);
    }
    // Repeating SetUp also removes a key that a test left in the process environment or in the
    // settings file.
    void TearDown() override { SetUp(); }

    // A store over a fake Secret Service in the given state, loaded.
    KeyStore& loadedStore(bool serviceRuns, std::optional<QString> secret = std::nullopt) {
        auto backend = std::make_unique<FakeSecretBackend>();
        backend->setAvailable(serviceRuns);
        backend->setSecret(secret);
        // The raw pointer stays valid only as long as m_store owns the backend. A later
        // loadedStore call replaces both, so it destroys the previous store and its backend.
        m_backend = backend.get();
        m_store = std::make_unique<KeyStore>(std::move(backend));
        bool loaded = false;
        // The load completes through the callback. qWaitFor runs the event loop for up to 10 s so
        // that the backend's queued replies can arrive.
        m_store->load([&] { loaded = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000));
        return *m_store;
    }

    Place store(const QString& key) {
        std::optional<Place> place;
        m_store->storeKey(key, [&](Place p) { place = p; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return place.has_value(); }, 10000));
        // If the callback never fires, the expectation fails and Place::None comes back, so the
        // rest of the test still runs.
        return place.value_or(Place::None);
    }

    FakeSecretBackend* m_backend = nullptr;
    std::unique_ptr<KeyStore> m_store;
};

TEST_F(KeyStoreTest, ATypedKeyGoesToARunningSecretServiceAndLeavesTheSettingsFile) {
    // The settings file holds a stale key and the keyring holds an older one. Storing the typed
    // key must replace the keyring secret and remove the settings entry.
    Settings().setString(keys::APIKey, "sk-older-one-in-the-file");
    KeyStore& keys = loadedStore(true, OldKey);
    EXPECT_TRUE(keys.needsStoring(TypedKey));
    EXPECT_EQ(store(TypedKey), Place::SecretService);
    EXPECT_EQ(m_backend->secret(), TypedKey);
    EXPECT_FALSE(Settings().hasStoredValue(keys::APIKey));
    EXPECT_EQ(keys.apiKey(), TypedKey);
    EXPECT_TRUE(keys.placeDescription().contains("keyring"));
    EXPECT_FALSE(keys.needsStoring(TypedKey));
}

// The keyring's older key must not come back over what the user typed, now or
// at the next start.
TEST_F(KeyStoreTest, WithoutASecretServiceTheTypedKeyGoesToTheOwnerOnlySettingsFile) {
    // With false, the backend never runs. With true, it runs at load, so OldKey is read, and then
    // it is switched off before the write.
    for (const bool serviceFailsOnWrite : {false, true}) {
        SCOPED_TRACE(serviceFailsOnWrite ? "fails on write" : "not running");
        KeyStore& keys = loadedStore(serviceFailsOnWrite, OldKey);
        m_backend->setAvailable(false);
        EXPECT_EQ(store(TypedKey), Place::SettingsFile);
        EXPECT_EQ(keys.apiKey(), TypedKey);
        EXPECT_EQ(Settings().stringForKey(keys::APIKey), TypedKey);
        EXPECT_TRUE(keys.placeDescription().contains(Settings().filePath()));
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(Settings().filePath()).constData(), &status), 0);
        // Masking with 0777 keeps only the permission bits, and 0600 means read and write for the
        // owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        // This second store stands for the next start. The keyring still holds OldKey, yet the key
        // in the settings file wins.
        KeyStore& nextStart = loadedStore(true, OldKey);
        EXPECT_EQ(nextStart.apiKey(), TypedKey);
        EXPECT_EQ(nextStart.place(), Place::SettingsFile);
        // Typing it again, with the keyring back, moves it there.
        EXPECT_TRUE(nextStart.needsStoring(TypedKey));
        EXPECT_EQ(store(TypedKey), Place::SecretService);
        // Clears the settings entry so that the next loop round starts from the same state.
        Settings().removeObjectForKey(keys::APIKey);
    }
}

TEST_F(KeyStoreTest, AnEmptyKeyForgetsTheKeyInBothPlaces) {
    Settings().setString(keys::APIKey, TypedKey);
    KeyStore& keys = loadedStore(true, OldKey);
    // An empty key gives Place::None. The keyring deletion is awaited on its own, since it may
    // finish after the callback.
    EXPECT_EQ(store(QString()), Place::None);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_backend->secret(); }, 10000));
    EXPECT_FALSE(Settings().hasStoredValue(keys::APIKey));
    EXPECT_EQ(keys.apiKey(), QString());
}

TEST_F(KeyStoreTest, TheEnvironmentKeyIsUsedAndNeverStored) {
    KeyStore& keys = loadedStore(true, OldKey);
    // The variable is set after load and still takes effect, so the environment is consulted after
    // loading and not only during it.
    qputenv("OPENAI_API_KEY", "sk-from-the-environment");
    EXPECT_EQ(keys.apiKey(), "sk-from-the-environment");
    EXPECT_EQ(keys.place(), Place::Environment);
    EXPECT_FALSE(keys.needsStoring(TypedKey));
    EXPECT_TRUE(keys.placeDescription().contains("OPENAI_API_KEY"));
}

// cleanTypedKey trims whitespace at both ends, including \r\n. It fills problem when whitespace or
// characters such as Cyrillic letters remain inside, and in that case it returns the key
// unchanged. An empty input gives no problem.
TEST(TypedKey, IsTrimmedAndRefusedWithSpacesOrOtherCharactersInside) {
    const struct {
        QString typed;
        QString key;
        bool refused;
    } cases[] = {
        {" sk-abc123\n", "sk-abc123", false},
        {"\tsk-abc123\r\n", "sk-abc123", false},
        {"", "", false},
        {"sk-abc 123", "sk-abc 123", true},
        {"sk-abc\n123", "sk-abc\n123", true},
        {QString::fromUtf8("sk-ключ"), QString::fromUtf8("sk-ключ"), true},
    };
    for (const auto& c : cases) {
        const KeyStore::TypedKey typed = KeyStore::cleanTypedKey(c.typed);
        EXPECT_EQ(typed.key, c.key) << c.typed.toStdString();
        EXPECT_EQ(!typed.problem.isEmpty(), c.refused) << c.typed.toStdString();
    }
}

}  // namespace
