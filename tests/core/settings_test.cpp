/*
 * Tests the Settings facade over a per-user configuration file. It covers registered defaults,
 * values that persist across instances, removal that brings a default back, and lenient reading of
 * a hand-edited file. It also covers owner-only modes for the file and its folder, refusal to
 * trust or rewrite a file another user owns, and a single warning when the file cannot be written.
 * The SettingsTest fixture registers defaults and deletes the file before each test, so each one
 * starts as a fresh installation.
 */
#include "core/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/file_access.h"

using namespace quippa;

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // Defaults are built once per process, so a later call naming another font changes
        // nothing, as DefaultsAreBuiltOncePerProcess checks.
        Settings::registerDefaults(QStringLiteral("Test Sans"));
        // Deleting the file keeps values written by one test from leaking into the next.
        QFile::remove(Settings().filePath());
    }

    // Writes the settings file by hand, as a user with an editor would.
    void writeFile(const QByteArray& contents) {
        const QString path = Settings().filePath();
        // The folder may be gone after an earlier test, so it is created before writing.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
};

}  // namespace

TEST_F(SettingsTest, FreshInstallationSeesTheRegisteredDefaults) {
    Settings settings;
    EXPECT_EQ(settings.stringForKey(keys::APIKey), QString());
    EXPECT_EQ(settings.stringForKey(keys::APIBaseURL), "https://api.openai.com/v1");
    EXPECT_EQ(settings.stringForKey(keys::FontName), "Test Sans");
    EXPECT_FLOAT_EQ(settings.floatForKey(keys::FontSize), 14.0f);
    EXPECT_EQ(settings.integerForKey(keys::ModelIndex), 0);
    EXPECT_EQ(settings.integerForKey(keys::TemplateMax), 15);
    EXPECT_EQ(settings.integerForKey(keys::HistoryMax), 15);
    EXPECT_EQ(settings.integerForKey(keys::PinsMax), 15);
    EXPECT_TRUE(settings.boolForKey(keys::SoundMuted));        // a fresh installation is silent
    EXPECT_EQ(settings.integerForKey(keys::ResponseType), 0);  // streamed
    EXPECT_EQ(settings.integerForKey(keys::ThemeType), 0);
    EXPECT_TRUE(settings.boolForKey(keys::ShowDockIcon));
    EXPECT_DOUBLE_EQ(settings.doubleForKey(keys::SpeechSpeed), 0.5);
    EXPECT_TRUE(settings.boolForKey(keys::AutoUpdateCheck));
    EXPECT_FALSE(settings.boolForKey(keys::PastePlainTextOnly));
    EXPECT_FALSE(settings.boolForKey(keys::UseiCloud));
    EXPECT_EQ(settings.stringForKey(keys::SyncFolder), QString());
    EXPECT_EQ(settings.integerForKey(keys::AnswerTimeLimit), 600);  // seconds
    EXPECT_FALSE(settings.objectForKey(keys::LastUpdateCheck).isValid());

    const ShortcutRecord shortcut = settings.shortcutForKey(keys::PanelOpenShortcut);
    EXPECT_EQ(shortcut.keyEquivalent, "o");
    // These flags equal those of ShortcutRecord::defaultPanelShortcut, which the shortcut tests
    // tie to the Command and Control bits that Ctrl+Super+O records.
    EXPECT_EQ(shortcut.modifierFlags, 1310720u);
    EXPECT_EQ(shortcut.keyCode, Qt::Key_O);
}

TEST_F(SettingsTest, DefaultsAreBuiltOncePerProcess) {
    // registerDefaults returns the same map that defaults() returns, and the second font name is
    // ignored.
    const QVariantMap* first = &Settings::registerDefaults(QStringLiteral("Other Font"));
    EXPECT_EQ(first, &Settings::defaults());
    EXPECT_EQ(Settings::defaults().value(keys::FontName).toString(), "Test Sans");
}

TEST_F(SettingsTest, ValuesPersistAndRemovalRestoresTheDefault) {
    {
        Settings settings;
        settings.setInteger(keys::ResponseType, 1);
        settings.setString(keys::APIKey, "sk-0123456789");
        settings.setDouble(keys::SpeechSpeed, 0.8);
        settings.setBool(keys::SoundMuted, false);
        settings.setShortcut(keys::PanelOpenShortcut, {"k", 0x180000, Qt::Key_K});
    }
    Settings settings;  // a new facade reads what the file holds
    EXPECT_EQ(settings.integerForKey(keys::ResponseType), 1);
    EXPECT_EQ(settings.stringForKey(keys::APIKey), "sk-0123456789");
    EXPECT_DOUBLE_EQ(settings.doubleForKey(keys::SpeechSpeed), 0.8);
    EXPECT_FALSE(settings.boolForKey(keys::SoundMuted));
    EXPECT_EQ(settings.shortcutForKey(keys::PanelOpenShortcut),
              (ShortcutRecord{"k", 0x180000, Qt::Key_K}));

    // Removing each key makes its reader fall back to the registered default, and hasStoredValue
    // turns false.
    for (const char* key : {keys::ResponseType, keys::APIKey, keys::SpeechSpeed, keys::SoundMuted,
                            keys::PanelOpenShortcut})
        settings.removeObjectForKey(key);
    EXPECT_EQ(settings.integerForKey(keys::ResponseType), 0);
    EXPECT_EQ(settings.stringForKey(keys::APIKey), QString());
    EXPECT_DOUBLE_EQ(settings.doubleForKey(keys::SpeechSpeed), 0.5);
    EXPECT_TRUE(settings.boolForKey(keys::SoundMuted));
    EXPECT_EQ(settings.shortcutForKey(keys::PanelOpenShortcut),
              ShortcutRecord::defaultPanelShortcut());
    EXPECT_FALSE(settings.hasStoredValue(keys::PanelOpenShortcut));
}

TEST_F(SettingsTest, ClearedShortcutStaysCleared) {
    Settings settings;
    // An empty record is stored as a cleared shortcut rather than as an absent value. A new facade
    // therefore reads it back unset instead of falling back to the default panel shortcut.
    settings.setShortcut(keys::PanelOpenShortcut, ShortcutRecord{});
    const ShortcutRecord stored = Settings().shortcutForKey(keys::PanelOpenShortcut);
    EXPECT_FALSE(stored.isSet());
    EXPECT_EQ(stored, ShortcutRecord{});
}

TEST_F(SettingsTest, HandEditedValuesOfTheWrongTypeReadAsDefaults) {
    // A value that does not parse as its key's type reads as the default, and so does an empty
    // value. A malformed modifierFlags makes the whole shortcut group read as the default, not as
    // a partly filled record.
    writeFile(
        "[General]\n"
        "QuippaModelIndex=three\n"
        "QuippaSound=maybe\n"
        "SpeechSpeed=fast\n"
        "QuippaFontSize=\n"
        "QuippaResponseType= 1 \n"
        "QuippaHistoryMax=7\n"
        "QuippaAPI_KEY=abc, def\n"
        "\n"
        "[gptPanelOpenShortcut]\n"
        "keyEquivalent=p\n"
        "modifierFlags=lots\n"
        "keyCode=80\n");
    Settings settings;
    EXPECT_EQ(settings.integerForKey(keys::ModelIndex), 0);
    EXPECT_TRUE(settings.boolForKey(keys::SoundMuted));
    EXPECT_DOUBLE_EQ(settings.doubleForKey(keys::SpeechSpeed), 0.5);
    EXPECT_FLOAT_EQ(settings.floatForKey(keys::FontSize), 14.0f);
    EXPECT_EQ(settings.integerForKey(keys::ResponseType), 1);  // spaces around a number are fine
    EXPECT_EQ(settings.integerForKey(keys::HistoryMax), 7);
    EXPECT_EQ(settings.stringForKey(keys::APIKey), "abc, def");  // kept as the user wrote it
    EXPECT_EQ(settings.shortcutForKey(keys::PanelOpenShortcut),
              ShortcutRecord::defaultPanelShortcut());
}

TEST_F(SettingsTest, SettingsFileIsPrivateToItsOwner) {
    Settings settings;
    settings.setString(keys::APIKey, "sk-secret-key");
    // Only the group and other read bits are checked; the key was just written, so the file
    // exists.
    const auto permissions = QFileInfo(settings.filePath()).permissions();
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_TRUE(settings.filePath().endsWith("/Quippa/Quippa.conf"));
}

// The first save of the key must not leave the file or its folder open to
// other users, whatever the umask.
TEST_F(SettingsTest, FirstSaveIsPrivateWhateverTheUmask) {
    const QString file = Settings().filePath();
    const QString folder = QFileInfo(file).path();
    // The test's home is its owner's alone; let another user reach inside it.
    const test::ScopedMode reachableHome(QDir::homePath(), 0755);
    // Both a zero umask and 0022 are tried, and the folder is removed each time so creation runs
    // again under each one.
    for (const mode_t umask : {0000, 0022}) {
        SCOPED_TRACE(umask);
        QDir(folder).removeRecursively();
        {
            const test::ScopedUmask open(umask);
            Settings().setString(keys::APIKey, "sk-secret-key");
            // umask sets the same value again and returns the one in force, so any difference
            // would show that Settings left its own umask behind.
            EXPECT_EQ(::umask(umask), umask);  // the process's own umask is back
        }
        EXPECT_EQ(test::modeOf(folder), 0700);
        EXPECT_EQ(test::modeOf(file), 0600);
        // Reading as another user needs the power to switch users, so that check runs only where
        // the test has it.
        if (test::canActAsAnotherUser()) {
            EXPECT_FALSE(test::anotherUserCanRead(folder));
            EXPECT_FALSE(test::anotherUserCanRead(file));
        }
    }
}

// Rewriting a settings file that another user owns would make what they wrote
// ours, and trusted.
TEST_F(SettingsTest, AnotherUsersFileIsNeitherTrustedNorRewritten) {
    if (!test::canActAsAnotherUser()) GTEST_SKIP() << "only root can give a file away";
    // The file names a different API base URL. After setInteger its bytes are compared unchanged,
    // and a fresh facade still reports it untrusted.
    const QByteArray theirs = "[General]\nQuippaAPIBaseURL=http://127.0.0.1:9/v1\n";
    writeFile(theirs);
    const QString path = Settings().filePath();
    // A group id of -1 leaves the file's group as it is.
    ASSERT_EQ(::chown(QFile::encodeName(path), ::getpwnam("nobody")->pw_uid, gid_t(-1)), 0);

    Settings settings;
    EXPECT_TRUE(settings.untrustedBecause().contains("another user owns it"));
    settings.setInteger(keys::ModelIndex, 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), theirs);
    EXPECT_TRUE(Settings().untrustedBecause().contains("another user owns it"));
}

// Empty and nine-character keys count as missing; ten characters is the first usable length.
TEST(APIKey, NineCharactersOrFewerCountAsMissing) {
    EXPECT_FALSE(isUsableAPIKey(QString()));
    EXPECT_FALSE(isUsableAPIKey(QString(9, u'k')));
    EXPECT_TRUE(isUsableAPIKey(QString(10, u'k')));
}

namespace {
// Qt's message handler is a plain function with no user data, so captured warnings go to a global
// list.
QStringList capturedWarnings;
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) capturedWarnings << message;
}
}  // namespace

// Two failed writes produce one warning between them. The handler is installed only around the
// writes, and the previous one is put back.
TEST_F(SettingsTest, UnwritableSettingsFolderWarnsOnceAndGoesOn) {
    // A file where the settings folder belongs makes the file unwritable, even for root.
    const QString folder = QFileInfo(Settings().filePath()).path();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    capturedWarnings.clear();
    const auto previous = qInstallMessageHandler(captureWarning);
    Settings settings;
    settings.setInteger(keys::ModelIndex, 2);
    settings.setInteger(keys::ModelIndex, 3);
    qInstallMessageHandler(previous);
    // The blocking file is removed so later tests can create the folder again.
    QFile::remove(folder);

    EXPECT_EQ(capturedWarnings.filter("Cannot write the settings file").size(), 1);
    EXPECT_EQ(settings.integerForKey(keys::ModelIndex), 3);  // kept for this run
}
