/*
 * Drives the preferences panel end to end against fakes: a local chat server that lists models, a
 * secret backend that may or may not run, login items, a speech engine, global shortcuts and
 * scripted dialogs. Each fixture test opens the panel through openPanel, which loads the key store
 * before building the panel and waits until its window is active. The tests then work the widgets
 * and check what lands in Settings, in the fakes and in the panel's notes. TearDown destroys the
 * panel, then removes the keys a revert covers plus the sound setting, so no test sees another's
 * values. Two standalone tests cover the dock icon policy helper and the welcome panel's key
 * entry.
 */
#include "gui/gpt_prefs_panel.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include "chat/api_endpoint.h"
#include "core/preference_changes.h"
#include "core/settings.h"
#include "core/settings_notifier.h"
#include "gui/alerts.h"
#include "gui/dock_icon_policy.h"
#include "gui/welcome_panel.h"
#include "platform/fake/fake_global_shortcuts.h"
#include "platform/fake/fake_login_items.h"
#include "platform/fake/fake_secret_backend.h"
#include "platform/fake/fake_speech_engine.h"
#include "platform/key_router.h"
#include "platform/key_store.h"
#include "support/fake_chat_server.h"

using namespace quippa;
using namespace quippa::test;

namespace {

// Window activation is per process offscreen: tests running side by side on
// one X display would take each other's focus.
const bool offscreen = [] { return qputenv("QT_QPA_PLATFORM", "offscreen"); }();

// Holds no spaces, so it passes the key check; tests pad it with whitespace to see that only the
// trimmed text is stored.
const QString TypedKey = QStringLiteral("sk-typed-in-the-panel-0123");

// Answers the panel's questions from a script and remembers them.
class ScriptedDialogs : public PreferencesDialogs {
public:
    // Both alert kinds go through answer, so a test can check the question text in asked whichever
    // alert the panel used.
    int runConfirmAlert(QWidget*, const QString& message, const QString&) override {
        return answer(message);
    }
    int runAlertWithButtons(QWidget*, const QString& message, const QString&, const QString&,
                            const QString&) override {
        return answer(message);
    }
    // Records the font the panel offered, so a cancel can be checked against the stored font; an
    // empty optional returned here is what the panel gets on cancel.
    std::optional<QFont> chooseFont(QWidget*, const QFont& current) override {
        fontShown = current;
        return font;
    }
    // Returns whatever the test set, the same path on every call.
    QString chooseFolder(QWidget*, const QString&) override { return folder; }

    // Every question text in the order asked.
    QStringList asked;
    // Queue of button codes, consumed from the front, one per question.
    QList<int> answers;
    std::optional<QFont> font;
    QFont fontShown;
    QString folder;

private:
    // When the script runs out the first button is answered, so a question the test did not script
    // is accepted rather than failing.
    int answer(const QString& message) {
        asked << message;
        return answers.isEmpty() ? AlertFirstButtonReturn : answers.takeFirst();
    }
};

// In Qt only user interaction emits activated, so after selecting the row the helper emits it by
// hand to imitate a user's pick.
void activate(QComboBox* popup, int index) {
    popup->setCurrentIndex(index);
    Q_EMIT popup->activated(index);
}

class GptPrefsPanelTest : public testing::Test {
protected:
    // Unsetting the environment keeps the host's own key or URL from overriding the panel. The
    // en_US locale fixes number texts such as "0.50" and "12.5pt.". Settings point at the fake
    // server, and the router is attached to the fake shortcuts before any panel exists.
    void SetUp() override {
        qunsetenv("OPENAI_API_KEY");
        qunsetenv("OPENAI_BASE_URL");
        QLocale::setDefault(QLocale("en_US"));
        // Two models are listed; the model test expects 4 built-in rows, a separator and only
        // llama3, 6 rows in all, so gpt-4o must already be among the built-in rows.
        server.setReply({.pieces = {R"({"data":[{"id":"gpt-4o"},{"id":"llama3"}]})"}});
        Settings().setString(keys::APIBaseURL, server.baseURL());
        router.attach(&globalShortcuts);
    }
    void TearDown() override {
        // Destroys the panel and its window before the settings cleanup below.
        panel.reset();
        Settings settings;
        // Removing each reverted key plus SoundMuted, which a revert leaves alone, brings every
        // setting the tests touch back to its default.
        for (const QString& key : revertedKeys()) settings.removeObjectForKey(key);
        settings.removeObjectForKey(keys::SoundMuted);
    }

    // The panel over a Secret Service that runs or not, shown as the user opens it.
    GptPrefsPanel& openPanel(bool keyringRuns = true) {
        // Ownership of the backend moves into the KeyStore; the raw pointer stays behind so tests
        // can read and check the stored secret.
        auto backend = std::make_unique<FakeSecretBackend>();
        backend->setAvailable(keyringRuns);
        keyring = backend.get();
        keyStore = std::make_unique<KeyStore>(std::move(backend));
        bool loaded = false;
        // Loading finishes asynchronously; waiting up to 10 s for the callback lets the panel see
        // any stored key when it is built.
        keyStore->load([&] { loaded = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000));
        // Ownership moves into the panel; the raw pointer is valid only until panel is reset.
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        panel = std::make_unique<GptPrefsPanel>(
            PreferencesServices{keyStore.get(), &loginItems, &speech, &router},
            std::move(scripted));
        // Waiting for activation matters because tests rely on focus, such as the key field having
        // it first and saving when it leaves.
        panel->orderFront();
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        return *panel;
    }

    // Selecting all first makes the typed text replace what the field shows, such as the stored
    // key in the spaces test.
    void typeKey(const QString& text) {
        panel->apiKeySecureField->setFocus();
        panel->apiKeySecureField->selectAll();
        QTest::keyClicks(panel->apiKeySecureField, text);
    }

    FakeChatServer server;
    FakeSecretBackend* keyring = nullptr;
    std::unique_ptr<KeyStore> keyStore;
    FakeLoginItems loginItems;
    // Two voices with identifiers of the form locale/name; the voice test relies on the en-US one
    // matching the locale set in SetUp.
    FakeSpeechEngine speech{{{"de-DE/anna", "anna", "de-DE"}, {"en-US/slt", "slt", "en-US"}}};
    FakeGlobalShortcuts globalShortcuts;
    // The router reads the panel-open shortcut from Settings each time it asks, and has no other
    // shortcuts.
    KeyRouter router{[] { return Settings().shortcutForKey(keys::PanelOpenShortcut); },
                     [] { return QList<ShortcutRecord>{}; }};
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<GptPrefsPanel> panel;
};

TEST_F(GptPrefsPanelTest, ATypedKeyIsStoredInTheKeyringWhenTheFocusMovesAway) {
    GptPrefsPanel& prefs = openPanel(true);
    EXPECT_TRUE(prefs.apiKeySecureField->hasFocus());
    EXPECT_EQ(prefs.apiKeySecureField->echoMode(), QLineEdit::Password);

    // Leading and trailing spaces are trimmed; moving focus to the base URL field is what triggers
    // the save, and the keyring write is asynchronous, hence the wait.
    typeKey("  " + TypedKey + " ");
    prefs.baseURLField->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyring->secret() == TypedKey; }, 10000));
    // With a keyring running, the key is not written to the settings file.
    EXPECT_FALSE(Settings().hasStoredValue(keys::APIKey));
    EXPECT_EQ(prefs.apiKeySecureField->text(), TypedKey);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prefs.apiKeyNote->text().contains("keyring"); }));
}

// Also when the user clicks into another application without pressing Return.
TEST_F(GptPrefsPanelTest, WithoutAKeyringTheKeyGoesToTheSettingsFileWhenTheWindowLosesFocus) {
    // With no keyring the key goes to the settings file, and the save is triggered by the window
    // losing activation, not by focus moving inside the panel.
    GptPrefsPanel& prefs = openPanel(false);
    typeKey(TypedKey);
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Settings().stringForKey(keys::APIKey) == TypedKey; }, 10000));
    EXPECT_FALSE(keyring->secret().has_value());
    // The note names the settings file's path so the user knows where the key lies.
    EXPECT_TRUE(prefs.apiKeyNote->text().contains(Settings().filePath()));
}

// Return triggers the check; a space inside the key is refused, the note carries the problem
// property, and the stored key stays as it was.
TEST_F(GptPrefsPanelTest, AKeyWithSpacesInsideIsRefusedAndTheStoredOneKept) {
    Settings().setString(keys::APIKey, TypedKey);
    GptPrefsPanel& prefs = openPanel(false);
    EXPECT_EQ(prefs.apiKeySecureField->text(), TypedKey);
    typeKey("sk-pasted with a space");
    QTest::keyClick(prefs.apiKeySecureField, Qt::Key_Return);
    EXPECT_TRUE(prefs.apiKeyNote->property("problem").toBool());
    EXPECT_TRUE(prefs.apiKeyNote->text().contains("no spaces"));
    EXPECT_EQ(Settings().stringForKey(keys::APIKey), TypedKey);
}

// Keys from the environment win: the field is disabled and left empty, and both notes name their
// variable, the URL one also showing its value.
TEST_F(GptPrefsPanelTest, TheEnvironmentsKeyAndBaseURLAreShownAsSuch) {
    qputenv("OPENAI_API_KEY", "sk-from-the-environment");
    qputenv("OPENAI_BASE_URL", server.baseURL().toUtf8());
    GptPrefsPanel& prefs = openPanel();
    EXPECT_FALSE(prefs.apiKeySecureField->isEnabled());
    EXPECT_EQ(prefs.apiKeySecureField->text(), "");
    EXPECT_TRUE(prefs.apiKeyNote->text().contains("OPENAI_API_KEY"));
    EXPECT_TRUE(prefs.baseURLNote->text().contains("OPENAI_BASE_URL"));
    EXPECT_TRUE(prefs.baseURLNote->text().contains(server.baseURL()));
    // TearDown does not clear these, so the test unsets them itself.
    qunsetenv("OPENAI_API_KEY");
    qunsetenv("OPENAI_BASE_URL");
}

// setText does not emit editingFinished, so it is emitted by hand after each edit.
TEST_F(GptPrefsPanelTest, ABaseURLWithoutSchemeIsRefusedWithTheCommandLinesMessage) {
    GptPrefsPanel& prefs = openPanel();
    prefs.baseURLField->setText("localhost:8080/v1");
    Q_EMIT prefs.baseURLField->editingFinished();
    EXPECT_TRUE(prefs.baseURLNote->property("problem").toBool());
    // The text matches the endpoint's own message for an invalid base URL, and the stored URL
    // stays the fake server's.
    EXPECT_EQ(prefs.baseURLNote->text(), ApiEndpoint::invalidBaseURLMessage("localhost:8080/v1"));
    EXPECT_EQ(Settings().stringForKey(keys::APIBaseURL), server.baseURL());

    prefs.baseURLField->setText(" http://127.0.0.1:9/v1/ ");
    Q_EMIT prefs.baseURLField->editingFinished();
    EXPECT_EQ(Settings().stringForKey(keys::APIBaseURL), "http://127.0.0.1:9/v1");
    EXPECT_FALSE(prefs.baseURLNote->isVisibleTo(&prefs));

    // An empty field removes the stored value instead of storing an empty string.
    prefs.baseURLField->clear();  // back to the hosted service
    Q_EMIT prefs.baseURLField->editingFinished();
    EXPECT_FALSE(Settings().hasStoredValue(keys::APIBaseURL));
}

TEST_F(GptPrefsPanelTest, TheModelMenuAddsTheServicesModelsAfterASeparator) {
    GptPrefsPanel& prefs = openPanel();
    QComboBox* models = prefs.modelPopupButton;
    // The model list arrives asynchronously from the fake server, so the test waits until the menu
    // has grown to 6 rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return models->count() == 6; }, 20000));
    EXPECT_EQ(models->itemText(0), "gpt-3.5-turbo");
    EXPECT_EQ(models->itemText(3), "gpt-4o-mini");
    EXPECT_TRUE(models->itemText(4).isEmpty());  // the separator
    EXPECT_EQ(models->itemText(5), "llama3");
    EXPECT_EQ(server.requests().last().path, "/v1/models");

    // Picking a listed model stores its name; picking a built-in row stores its index and removes
    // ModelName; each pick sends one notification, 2 in all.
    QSignalSpy modelChanged(&SettingsNotifier::instance(),
                            &SettingsNotifier::QuippaModelChangedNotification);
    activate(models, 5);
    EXPECT_EQ(Settings().stringForKey(keys::ModelName), "llama3");
    activate(models, 2);
    EXPECT_EQ(Settings().integerForKey(keys::ModelIndex), 2);
    EXPECT_FALSE(Settings().hasStoredValue(keys::ModelName));
    EXPECT_EQ(modelChanged.size(), 2);
}

TEST_F(GptPrefsPanelTest, AServiceThatCannotListItsModelsGetsANoteNotAnAlert) {
    // A 500 reply with an error body leaves the menu at its 4 built-in rows, puts the server's
    // message in the note and raises no alert.
    server.setReply({.status = 500, .pieces = {errorBody("overloaded")}});
    GptPrefsPanel& prefs = openPanel();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return prefs.modelNote->text().contains("overloaded"); }, 20000));
    EXPECT_EQ(prefs.modelPopupButton->count(), 4);
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

// Every popup and checkbox writes its setting on activation, without any Apply step.
TEST_F(GptPrefsPanelTest, PopupsAndCheckboxesStoreAtOnce) {
    GptPrefsPanel& prefs = openPanel();
    QSignalSpy themeChanged(&SettingsNotifier::instance(),
                            &SettingsNotifier::QuippaThemeChangedNotification);
    activate(prefs.responsePopupButton, WholeResponseRow);
    EXPECT_EQ(Settings().integerForKey(keys::ResponseType), 1);
    activate(prefs.historyMaxPopupButton, prefs.historyMaxPopupButton->findText("50"));
    EXPECT_EQ(Settings().integerForKey(keys::HistoryMax), 50);
    activate(prefs.pinsMaxPopupButton, prefs.pinsMaxPopupButton->findText("5"));
    EXPECT_EQ(Settings().integerForKey(keys::PinsMax), 5);
    activate(prefs.templateMaxPopupButton, prefs.templateMaxPopupButton->findText("100"));
    EXPECT_EQ(Settings().integerForKey(keys::TemplateMax), 100);
    // Theme 1 sends one theme notification and makes the panel's window color dark, below 128 on
    // the 0 to 255 lightness scale.
    activate(prefs.themePopupButton, prefs.themePopupButton->findData(1));
    EXPECT_EQ(Settings().integerForKey(keys::ThemeType), 1);
    EXPECT_EQ(themeChanged.size(), 1);
    EXPECT_LT(prefs.palette().color(QPalette::Window).lightness(), 128);
    prefs.plainTextOnlyCheckbox->click();
    EXPECT_TRUE(Settings().boolForKey(keys::PastePlainTextOnly));

    // A hand-edited value shows as it is, not as some other choice.
    Settings().setInteger(keys::HistoryMax, 17);
    // displaySettings rereads every value into the widgets; 17 is not a menu choice yet shows as
    // "17", and response type 2 selects the streamed row.
    Settings().setInteger(keys::ResponseType, 2);
    prefs.displaySettings();
    EXPECT_EQ(prefs.historyMaxPopupButton->currentText(), "17");
    EXPECT_EQ(prefs.responsePopupButton->currentIndex(), StreamedResponseRow);
}

TEST_F(GptPrefsPanelTest, TheChosenFontIsStoredShownAndAMissingOneIsTold) {
    GptPrefsPanel& prefs = openPanel();
    QSignalSpy fontChanged(&SettingsNotifier::instance(),
                           &SettingsNotifier::QuippaFontChangedNotification);
    // QFontInfo resolves the family actually in use, so the chosen font surely exists here; 12.5
    // points checks that fractional sizes are stored and described.
    QFont chosen(QFontInfo(prefs.font()).family());
    chosen.setPointSizeF(12.5);
    dialogs->font = chosen;
    prefs.fontChangeButton->click();
    EXPECT_EQ(Settings().stringForKey(keys::FontName), chosen.family());
    EXPECT_FLOAT_EQ(Settings().floatForKey(keys::FontSize), 12.5f);
    EXPECT_EQ(prefs.fontDescription->text(), chosen.family() + " 12.5pt.");
    EXPECT_EQ(fontChanged.size(), 1);
    EXPECT_FALSE(prefs.fontNote->isVisibleTo(&prefs));

    // After a cancel the dialog was shown the stored font, and no new notification followed.
    dialogs->font.reset();  // cancelled
    prefs.fontChangeButton->click();
    EXPECT_EQ(dialogs->fontShown.family(), chosen.family());
    EXPECT_EQ(fontChanged.size(), 1);

    // A family that is not installed is still described and kept in Settings, but the note is
    // flagged.
    Settings().setString(keys::FontName, "No Such Font Family");
    prefs.displaySettings();
    EXPECT_EQ(prefs.fontDescription->text(), "No Such Font Family 12.5pt.");
    EXPECT_TRUE(prefs.fontNote->property("problem").toBool());
    EXPECT_TRUE(prefs.fontNote->text().contains("is not installed"));
    EXPECT_EQ(Settings().stringForKey(keys::FontName), "No Such Font Family");
}

TEST_F(GptPrefsPanelTest, StartAtLoginShowsWhatTheDesktopHas) {
    GptPrefsPanel& prefs = openPanel();
    // Checking registers a login item and stores Startup 1; unchecking unregisters it.
    prefs.startupCheckbox->click();
    EXPECT_TRUE(loginItems.isRegistered());
    EXPECT_EQ(Settings().integerForKey(keys::Startup), 1);
    prefs.startupCheckbox->click();
    EXPECT_FALSE(loginItems.isRegistered());

    // When registration fails, the checkbox and Startup go back to off and the note carries the
    // error text from the fake.
    loginItems.setFailing(true);
    prefs.startupCheckbox->click();
    EXPECT_FALSE(prefs.startupCheckbox->isChecked());
    EXPECT_EQ(Settings().integerForKey(keys::Startup), 0);
    EXPECT_TRUE(prefs.startupNote->text().contains("Permission denied"));
}

// Turning the taskbar icon on asks whether to quit; the second button cancels, leaving the setting
// and checkbox off and quitRequested unsent.
TEST_F(GptPrefsPanelTest, ShowingInTheTaskbarAsksToRestartAndCancelKeepsItOff) {
    Settings().setBool(keys::ShowDockIcon, false);
    GptPrefsPanel& prefs = openPanel();
    QSignalSpy quit(&prefs, &GptPrefsPanel::quitRequested);
    QSignalSpy policy(&prefs, &GptPrefsPanel::dockIconPolicyChanged);

    dialogs->answers = {AlertSecondButtonReturn};
    prefs.showDockIconCheckbox->click();
    EXPECT_EQ(dialogs->asked, QStringList({"Quit Quippa"}));
    EXPECT_FALSE(Settings().boolForKey(keys::ShowDockIcon));
    EXPECT_FALSE(prefs.showDockIconCheckbox->isChecked());
    EXPECT_TRUE(quit.isEmpty());

    // The first button stores the setting and emits quitRequested once.
    dialogs->answers = {AlertFirstButtonReturn};
    prefs.showDockIconCheckbox->click();
    EXPECT_TRUE(Settings().boolForKey(keys::ShowDockIcon));
    EXPECT_EQ(quit.size(), 1);

    prefs.showDockIconCheckbox->click();  // off: no question, applied at once
    // Still 2 questions: turning off asks nothing, and the policy signal carries false.
    EXPECT_EQ(dialogs->asked.size(), 2);
    EXPECT_FALSE(Settings().boolForKey(keys::ShowDockIcon));
    ASSERT_FALSE(policy.isEmpty());
    EXPECT_FALSE(policy.last().at(0).toBool());
}

TEST_F(GptPrefsPanelTest, TheSyncSwitchChoosesAWritableFolderAndAsks) {
    QTemporaryDir folder;
    GptPrefsPanel& prefs = openPanel();
    // A cancelled folder dialog leaves sync off.
    dialogs->folder = QString();  // the folder dialog cancelled
    prefs.iCloudCheckbox->click();
    EXPECT_FALSE(prefs.iCloudCheckbox->isChecked());
    EXPECT_FALSE(Settings().boolForKey(keys::UseiCloud));

    // A folder that cannot be written stores nothing, explains why in the note and asks no
    // question.
    dialogs->folder = "/proc";
    prefs.iCloudCheckbox->click();
    EXPECT_FALSE(Settings().boolForKey(keys::UseiCloud));
    EXPECT_FALSE(Settings().hasStoredValue(keys::SyncFolder));
    EXPECT_TRUE(prefs.syncNote->text().contains("cannot be written to"));
    EXPECT_TRUE(dialogs->asked.isEmpty());

    // With a writable folder the panel asks about overwriting; either answer still turns sync on
    // with the folder stored and named in the note.
    dialogs->folder = folder.path();
    dialogs->answers = {AlertSecondButtonReturn};  // "Don't overwrite"
    prefs.iCloudCheckbox->click();
    EXPECT_EQ(dialogs->asked, QStringList({"Overwrite iCloud with the device data?"}));
    EXPECT_TRUE(Settings().boolForKey(keys::UseiCloud));
    EXPECT_EQ(Settings().stringForKey(keys::SyncFolder), folder.path());
    EXPECT_TRUE(prefs.iCloudCheckbox->isChecked());
    EXPECT_TRUE(prefs.syncNote->text().contains(folder.path()));

    // Turning sync off asks whether to replace the device data; declining still switches it off.
    dialogs->answers = {AlertSecondButtonReturn};
    prefs.iCloudCheckbox->click();
    EXPECT_EQ(dialogs->asked.last(), "Replace the device data with iCloud?");
    EXPECT_FALSE(Settings().boolForKey(keys::UseiCloud));
}

TEST_F(GptPrefsPanelTest, AVanishedSyncFolderIsToldAndCanBeSwitchedOff) {
    // The folder is deleted before the panel opens, so the stored path points to nothing.
    auto folder = std::make_unique<QTemporaryDir>();
    const QString path = folder->path();
    Settings().setString(keys::SyncFolder, path);
    Settings().setBool(keys::UseiCloud, true);
    folder.reset();
    GptPrefsPanel& prefs = openPanel();
    // The switch stays on, the note is flagged, and the stored path is kept rather than cleared.
    EXPECT_TRUE(prefs.iCloudCheckbox->isChecked());
    EXPECT_TRUE(prefs.syncNote->property("problem").toBool());
    EXPECT_TRUE(prefs.syncNote->text().contains("is not there"));
    EXPECT_EQ(Settings().stringForKey(keys::SyncFolder), path);

    prefs.iCloudCheckbox->click();  // nothing to copy back: no question
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_FALSE(Settings().boolForKey(keys::UseiCloud));
}

TEST_F(GptPrefsPanelTest, AnUnknownVoiceBecomesTheLocalesAndSpeedIsStored) {
    // An uninstalled voice is replaced on opening by the voice of the en_US locale, and that
    // choice is stored; the rate label starts at 0.50.
    Settings().setString(keys::VoiceIdentifier, "fr-FR/uninstalled");
    GptPrefsPanel& prefs = openPanel();
    EXPECT_EQ(Settings().stringForKey(keys::VoiceIdentifier), "en-US/slt");
    EXPECT_EQ(prefs.voicePopupButton->currentText(), "en-US: slt");
    EXPECT_EQ(prefs.speechSpeedField->text(), "Rate: 0.50");

    activate(prefs.voicePopupButton, 0);
    EXPECT_EQ(Settings().stringForKey(keys::VoiceIdentifier), "de-DE/anna");
    // The slider value is divided by 100, so 80 stores 0.8; Listen speaks with the chosen voice
    // and rate.
    prefs.speechSpeedSlider->setValue(80);
    EXPECT_DOUBLE_EQ(Settings().doubleForKey(keys::SpeechSpeed), 0.8);
    EXPECT_EQ(prefs.speechSpeedField->text(), "Rate: 0.80");
    prefs.speechListenButton->click();
    ASSERT_EQ(speech.speakCount(), 1);
    EXPECT_EQ(speech.spokenVoice().identifier, "de-DE/anna");
    EXPECT_DOUBLE_EQ(speech.spokenRate(), 0.8);
}

TEST_F(GptPrefsPanelTest, ANewPanelShortcutIsGrabbedAtOnceOrToldToBeTaken) {
    GptPrefsPanel& prefs = openPanel();
    EXPECT_EQ(prefs.shortcutLabel->text(), "⌃⌘O");
    const ShortcutRecord ctrlShiftK{"K", 0x100000, Qt::Key_K};
    // A new shortcut is stored, registered with the desktop at once and shown in the label, with
    // the note hidden.
    prefs.shortcutChanged(ctrlShiftK);
    EXPECT_EQ(Settings().shortcutForKey(keys::PanelOpenShortcut), ctrlShiftK);
    EXPECT_EQ(globalShortcuts.registered(), QList<ShortcutRecord>({ctrlShiftK}));
    EXPECT_EQ(prefs.shortcutLabel->text(), "⇧⌘K");
    EXPECT_FALSE(prefs.shortcutNote->isVisibleTo(&prefs));

    const ShortcutRecord taken{"t", 0x100000, Qt::Key_T};
    // When another program holds the keys, the note says so.
    globalShortcuts.takeByAnotherProgram(taken);
    prefs.shortcutChanged(taken);
    EXPECT_TRUE(prefs.shortcutNote->text().contains("Another program holds"));

    // An empty record clears the label to "None" and unregisters everything.
    prefs.shortcutChanged(ShortcutRecord{});
    EXPECT_EQ(prefs.shortcutLabel->text(), "None");
    EXPECT_TRUE(globalShortcuts.registered().isEmpty());
}

TEST_F(GptPrefsPanelTest, TheShortcutNoteSaysHowThisDesktopBindsKeys) {
    GptPrefsPanel& prefs = openPanel();
    const ShortcutRecord panelShortcut = Settings().shortcutForKey(keys::PanelOpenShortcut);
    // The copy-command button appears only for the desktop-settings binding.
    EXPECT_FALSE(prefs.shortcutCommandButton->isVisibleTo(&prefs));

    // The desktop portal binds the keys, perhaps other ones than asked for.
    globalShortcuts.setBinding(ShortcutBinding::DesktopPortal);
    EXPECT_TRUE(prefs.shortcutNote->text().contains("Confirm the keys in the desktop's dialog"))
        << prefs.shortcutNote->text().toStdString();
    // The note follows the fake's state as it changes: the trigger the desktop reports, then a
    // cancelled binding.
    globalShortcuts.setDesktopTrigger(panelShortcut, "Ctrl+Alt+K");
    EXPECT_TRUE(prefs.shortcutNote->text().contains("The desktop binds it to Ctrl+Alt+K"));
    Q_EMIT globalShortcuts.unavailableChanged({panelShortcut});  // the user cancelled its dialog
    EXPECT_TRUE(prefs.shortcutNote->text().contains("has not bound"));
    EXPECT_FALSE(prefs.shortcutCommandButton->isVisibleTo(&prefs));

    // Without the portal, the desktop's settings must run Quippa's command.
    globalShortcuts.setBinding(ShortcutBinding::DesktopSettings);
    EXPECT_TRUE(prefs.shortcutNote->text().contains("\"quippa --show\""));
    EXPECT_TRUE(prefs.shortcutNote->text().contains("\"quippa --template N\""));
    ASSERT_TRUE(prefs.shortcutCommandButton->isVisibleTo(&prefs));
    prefs.shortcutCommandButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "quippa --show");
}

TEST_F(GptPrefsPanelTest, RevertingAsksThenForgetsTheKeyAndStartAtLoginButNotTheSound) {
    Settings settings;
    // The theme is set away from its default and the sound setting is stored, so the revert can be
    // seen to change one and not the other.
    settings.setBool(keys::SoundMuted, false);
    settings.setInteger(keys::ThemeType, 1);
    GptPrefsPanel& prefs = openPanel(true);
    typeKey(TypedKey);
    QTest::keyClick(prefs.apiKeySecureField, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyring->secret() == TypedKey; }, 10000));
    prefs.startupCheckbox->click();

    // The first revert is declined, so nothing changes; the second meets an empty script and is
    // accepted.
    dialogs->answers = {AlertSecondButtonReturn};
    prefs.revertButton->click();
    EXPECT_EQ(settings.integerForKey(keys::ThemeType), 1);

    prefs.revertButton->click();
    EXPECT_EQ(settings.integerForKey(keys::ThemeType), 0);
    EXPECT_FALSE(settings.boolForKey(keys::SoundMuted));
    EXPECT_FALSE(loginItems.isRegistered());
    EXPECT_FALSE(prefs.startupCheckbox->isChecked());
    // Deleting the keyring secret is asynchronous, so the test waits for it and then for the key
    // field to empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyring->secret(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return prefs.apiKeySecureField->text().isEmpty(); }));
    EXPECT_EQ(prefs.themePopupButton->currentData().toInt(), 0);
}

TEST(DockIconPolicy, SwitchesBetweenANormalAndAToolWindowKeepingItsOtherFlags) {
    // A tool window kept on top, shown before the flags change.
    QWidget window(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    window.show();
    // Changing window flags hides a widget in Qt, so the visibility checks show that the helper
    // shows it again, keeping the stays-on-top flag both ways.
    applyDockIconPolicy(&window, true);
    EXPECT_EQ(window.windowType(), Qt::Window);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    applyDockIconPolicy(&window, false);
    EXPECT_EQ(window.windowType(), Qt::Tool);
    EXPECT_TRUE(window.isVisible());
}

TEST(WelcomePanel, SaysWhereTheKeyGoesAndHandsOverOnlyAKey) {
    WelcomePanel welcome;
    QSignalSpy entered(&welcome, &WelcomePanel::apiKeyEntered);
    // The storage note is shown exactly as given.
    welcome.setKeyStorageNote("Quippa keeps it in your desktop's keyring (Secret Service).");
    EXPECT_EQ(welcome.keyNote->text(),
              "Quippa keeps it in your desktop's keyring (Secret Service).");
    welcome.show();
    // A key with a space inside sends nothing, keeps the panel open and explains in the note.
    welcome.welcomeAPI_KEY->setText("sk-with space");
    welcome.welcomeOKClicked();
    EXPECT_TRUE(entered.isEmpty());
    EXPECT_TRUE(welcome.isVisible());
    EXPECT_TRUE(welcome.keyNote->text().contains("no spaces"));

    // Surrounding spaces and the newline are trimmed; the signal carries the bare key once and the
    // panel closes.
    welcome.welcomeAPI_KEY->setText("  " + TypedKey + "\n");
    welcome.welcomeOKClicked();
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0][0].toString(), TypedKey);
    EXPECT_FALSE(welcome.isVisible());
}

}  // namespace
