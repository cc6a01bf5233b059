/*
 * Drives ChatController against a local FakeChatServer with fake speech, keyring, clipboard and
 * desktop. It checks how the panel's buttons, labels, history, pins, speech, sound, theme and
 * paste-back follow each request. The fixture points the client at the server, removes the
 * settings the tests change, and scripts a two-piece streamed answer. sendAndWait submits and
 * blocks until the client reports the request finished. Settings and history persist between
 * tests, so tests clear what they rely on.
 */
#include "gui/chat_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "chat/chat_client.h"
#include "chat/model_table.h"
#include "core/settings.h"
#include "gui/chat_panel.h"
#include "gui/response_view.h"
#include "gui/sound_player.h"
#include "gui/spinner.h"
#include "library/history_list.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_secret_backend.h"
#include "platform/fake/fake_speech_engine.h"
#include "platform/front_application.h"
#include "platform/key_store.h"
#include "platform/paste_back.h"
#include "platform/selection_capture.h"
#include "support/fake_chat_server.h"

using namespace quippa;
using quippa::test::FakeChatServer;
using quippa::test::ScriptedReply;

namespace {

class ChatControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // The client reaches the fake server through this variable, and the key variable is
        // cleared so no key from the environment reaches the requests.
        qputenv("OPENAI_BASE_URL", server.baseURL().toUtf8());
        qunsetenv("OPENAI_API_KEY");
        Settings().removeObjectForKey(keys::SoundMuted);
        Settings().removeObjectForKey(keys::ThemeType);
        Settings().removeObjectForKey(keys::ModelIndex);
        Settings().removeObjectForKey(keys::ResponseType);
        // The two pieces stream into the answer "# Hi\n\nthere" that most tests expect.
        server.setReply({200, "text/event-stream", {test::streamOf({"# Hi", "\n\nthere"})}});
        panel = chat.chatGPTPanel();
        chat.setSpeechEngine(&speech);
    }

    void typePrompt(const QString& text) { panel->promptTextView->setPlainText(text); }

    void sendAndWait() {
        // The spy exists before the click, so a quick finish is not missed.
        QSignalSpy finished(&chat.client(), &ChatClient::requestFinished);
        chat.submitButtonClicked();
        ASSERT_TRUE(finished.wait(10000));
    }

    double sentTemperature() const {
        return QJsonDocument::fromJson(server.requests().last().body)
            .object()
            .value("temperature")
            .toDouble();
    }

    FakeChatServer server;
    // One voice, whose name Alex the abort button shows while speaking.
    FakeSpeechEngine speech{{{"alex", "Alex", "en-US"}}};
    ChatController chat;
    ChatPanel* panel = nullptr;
};

}  // namespace

TEST_F(ChatControllerTest, RequestsCarryTheKeyOfTheKeyStoreItWasGiven) {
    auto keyring = std::make_unique<FakeSecretBackend>();
    keyring->setSecret(QStringLiteral("sk-from-the-keyring-0123"));
    KeyStore keyStore(std::move(keyring));
    bool loaded = false;
    // The key store loads asynchronously, so the test waits for its callback before handing the
    // store over.
    keyStore.load([&] { loaded = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 10000));
    chat.setKeyStore(&keyStore);
    typePrompt("Which key?");
    sendAndWait();
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().last().headers.value("authorization"),
              "Bearer sk-from-the-keyring-0123");
    // The controller is detached before the local key store goes out of scope.
    chat.setKeyStore(nullptr);
}

TEST_F(ChatControllerTest, APromptNeedsTwoCharacters) {
    typePrompt("a");
    chat.submitButtonClicked();
    // A short wait gives any request a chance to reach the server before the check.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(panel->promptInfoLabel->text().isEmpty());
    EXPECT_TRUE(panel->submitButton->isEnabled());

    typePrompt("ab");
    sendAndWait();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(panel->promptInfoLabel->text().startsWith("tokens: "));
}

TEST_F(ChatControllerTest, WaitIndicatorAndButtonsFollowTheRequest) {
    EXPECT_TRUE(panel->abortButton->isHidden());
    EXPECT_TRUE(panel->exportButton->isHidden());
    typePrompt("Hello there");
    QSignalSpy finished(&chat.client(), &ChatClient::requestFinished);
    chat.submitButtonClicked();
    EXPECT_FALSE(panel->submitButton->isEnabled());
    EXPECT_TRUE(panel->progressIndicator->isSpinning());
    // While the request runs the abort button aborts; after an answer it becomes the speech
    // button.
    EXPECT_EQ(chat.abortRole(), ChatController::AbortRole::Abort);
    EXPECT_EQ(panel->abortButton->text(), "Abort");
    ASSERT_TRUE(finished.wait(10000));

    EXPECT_TRUE(panel->submitButton->isEnabled());
    EXPECT_FALSE(panel->progressIndicator->isSpinning());
    EXPECT_EQ(chat.client().messageContent(), "# Hi\n\nthere");
    EXPECT_FALSE(panel->exportButton->isHidden());
    EXPECT_EQ(chat.abortRole(), ChatController::AbortRole::SpeechStart);
    EXPECT_EQ(panel->abortButton->text(), "Speech");
}

TEST_F(ChatControllerTest, SpeechReadsTheRenderedAnswerAndNamesTheVoice) {
    typePrompt("Hello there");
    sendAndWait();
    panel->abortButton->click();
    EXPECT_EQ(chat.abortRole(), ChatController::AbortRole::SpeechStop);
    // While speaking, the button shows the voice name and stops speech. The spoken text is the
    // rendered answer, with the heading ending in a full stop.
    EXPECT_EQ(panel->abortButton->text(), "Alex");
    EXPECT_EQ(speech.spokenText(), "Hi.\nthere\n");  // no Markdown marks
    chat.clearPromptClicked(false);
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_TRUE(panel->abortButton->isHidden());
}

TEST_F(ChatControllerTest, AFailedRequestWithoutAnswerHidesAbortAndExport) {
    // A 500 reply with an error body leaves no answer, and the error text goes to the response
    // label.
    server.setReply({500, "application/json", {test::errorBody("The server is on fire")}});
    typePrompt("Hello there");
    sendAndWait();
    EXPECT_TRUE(panel->abortButton->isHidden());
    EXPECT_TRUE(panel->exportButton->isHidden());
    EXPECT_TRUE(panel->responseInfoLabel->text().contains("The server is on fire"))
        << panel->responseInfoLabel->text().toStdString();
}

// Pieces a moment apart, long enough to act while the answer streams.
ScriptedReply longStream() {
    // Forty chunks between the role event and the finish and done events, each one its own piece.
    ScriptedReply reply{.contentType = "text/event-stream", .pieces = {test::roleEvent()}};
    for (int i = 0; i < 40; ++i) reply.pieces << test::chunkEvent("more ");
    reply.pieces << test::finishEvent() + test::doneEvent();
    return reply;
}

// Ctrl+Return while an answer streams sends nothing: the running request goes
// on to its end, sound and history.
TEST_F(ChatControllerTest, CtrlReturnWhileAnAnswerStreamsIsRefused) {
    HistoryList(HistoryList::Kind::History).clearAll();
    server.setReply(longStream());
    typePrompt("First question");
    QSignalSpy finished(&chat.client(), &ChatClient::requestFinished);
    // Ctrl+Return in the prompt view submits just as the button does.
    QTest::keyClick(panel->promptTextView, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(chat.client().isRunning());
    // The wait lets the first answer start streaming before the second attempt.
    QTest::qWait(30);
    typePrompt("Second question");
    QTest::keyClick(panel->promptTextView, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toBool(), true);
    // The extra wait gives a refused request time to show up; only one request, one finish and one
    // history entry appear.
    QTest::qWait(100);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(chat.client().messageContent(), QString("more ").repeated(40));
    const QList<HistoryRecord> history = HistoryList(HistoryList::Kind::History).records();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().prompt, "First question");
}

// What the history and the context keep is the prompt the model saw, not what
// the prompt view holds when the answer ends.
TEST_F(ChatControllerTest, AnEditWhileTheAnswerStreamsIsNotRecorded) {
    HistoryList(HistoryList::Kind::History).clearAll();
    server.setReply(longStream());
    typePrompt("Asked question");
    QSignalSpy finished(&chat.client(), &ChatClient::requestFinished);
    chat.submitButtonClicked();
    typePrompt("Edited while the answer streams");
    ASSERT_TRUE(finished.wait(10000));
    // The context holds the prompt and the answer.
    ASSERT_EQ(chat.client().context().messages().size(), 2);
    EXPECT_EQ(chat.client().context().messages().first().content, "Asked question");
    const QList<HistoryRecord> history = HistoryList(HistoryList::Kind::History).records();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().prompt, "Asked question");
}

TEST_F(ChatControllerTest, TheSelectedSegmentSetsTheTemperature) {
    typePrompt("Hello there");
    const struct {
        int segment;
        double temperature;
    } cases[] = {{0, 0.2}, {1, 0.7}, {2, 1.0}, {-1, 0.7}};
    for (const auto& c : cases) {
        // An exclusive group cannot have every button unchecked, so exclusivity is dropped for the
        // no-segment case, which falls back to 0.7. Segments 0, 1 and 2 give 0.2, 0.7 and 1.0.
        panel->temperatureControl->setExclusive(c.segment >= 0);
        for (QAbstractButton* button : panel->temperatureControl->buttons())
            button->setChecked(panel->temperatureControl->id(button) == c.segment);
        sendAndWait();
        EXPECT_NEAR(sentTemperature(), c.temperature, 1e-6) << c.segment;
    }
}

TEST_F(ChatControllerTest, ClearWithAltKeepsAnswerAndContext) {
    typePrompt("Hello there");
    sendAndWait();
    ASSERT_EQ(chat.client().context().messages().size(), 2);
    // Sound is unmuted so that the silence of the Alt clear is down to Alt, and the plain clear
    // below plays its sound.
    Settings().setBool(keys::SoundMuted, false);

    chat.clearPromptClicked(true);
    EXPECT_TRUE(panel->promptTextView->toPlainText().isEmpty());
    EXPECT_EQ(chat.client().messageContent(), "# Hi\n\nthere");
    EXPECT_EQ(chat.client().context().messages().size(), 2);
    EXPECT_TRUE(chat.sounds().lastPlayed().isEmpty());
    panel->promptTextView->undo();  // the clear is one undoable edit
    EXPECT_EQ(panel->promptTextView->toPlainText(), "Hello there");

    chat.clearPromptClicked(false);
    EXPECT_TRUE(panel->promptTextView->toPlainText().isEmpty());
    EXPECT_TRUE(chat.client().messageContent().isEmpty());
    EXPECT_TRUE(chat.client().context().messages().isEmpty());
    EXPECT_TRUE(panel->exportButton->isHidden());
    EXPECT_TRUE(panel->abortButton->isHidden());
    EXPECT_EQ(chat.sounds().lastPlayed(), "broom");
}

TEST_F(ChatControllerTest, ClearIsSilentWhenMuted) {
    Settings().setBool(keys::SoundMuted, true);
    typePrompt("Hello");
    chat.clearPromptClicked(false);
    EXPECT_TRUE(chat.sounds().lastPlayed().isEmpty());
}

TEST_F(ChatControllerTest, ClickingTheTitleCyclesTheModels) {
    const qsizetype count = chatGPTModelList().size();
    ASSERT_GT(count, 1);
    // Starting at the last model shows that the cycle wraps round to the first.
    Settings().setInteger(keys::ModelIndex, count - 1);
    chat.titleBarClicked();
    EXPECT_EQ(Settings().integerForKey(keys::ModelIndex), 0);
    EXPECT_EQ(panel->windowTitle(), chatGPTModelList().first().name);
    EXPECT_EQ(panel->titleLabel->text(), chatGPTModelList().first().name);
    chat.titleBarClicked();
    EXPECT_EQ(Settings().integerForKey(keys::ModelIndex), 1);
    EXPECT_EQ(panel->windowTitle(), chatGPTModelList().at(1).name);
}

TEST_F(ChatControllerTest, ThemeFollowsTheSettingAndAnUnknownValueStillRedraws) {
    Settings().setInteger(keys::ThemeType, 1);
    chat.themeDidChange();
    // Theme 1 is dark: the lightness of the window colour falls below half.
    EXPECT_LT(panel->palette().color(QPalette::Window).lightness(), 128);
    EXPECT_EQ(chat.pageStyle().appearance, Appearance::Dark);

    const QPalette before = panel->palette();
    Settings().setInteger(keys::ThemeType, 5);
    // The spy starts before themeDidChange so the redraw it causes is caught; up to 20 seconds are
    // allowed for it.
    QSignalSpy drawn(panel->assistantWebView, &ResponseView::drawn);
    chat.themeDidChange();
    EXPECT_EQ(panel->palette(), before);  // unchanged look...
    EXPECT_TRUE(drawn.wait(20000));       // ...but the page is drawn again
}

TEST_F(ChatControllerTest, TurningSoundOnPlaysASample) {
    // A checked button means muted: unchecked unmutes and plays a sample, checked mutes and plays
    // nothing.
    panel->soundButton->setChecked(false);
    chat.soundButtonClicked();
    EXPECT_FALSE(Settings().boolForKey(keys::SoundMuted));
    EXPECT_EQ(chat.sounds().lastPlayed(), "pyleen");

    ChatController other;
    other.chatGPTPanel()->soundButton->setChecked(true);
    other.soundButtonClicked();
    EXPECT_TRUE(Settings().boolForKey(keys::SoundMuted));
    EXPECT_TRUE(other.sounds().lastPlayed().isEmpty());
}

TEST_F(ChatControllerTest, MissingKeyForTheHostedServiceWarnsAndOpensPreferences) {
    // With no base URL override and no key, the hosted service is used without a key, so showing
    // the panel raises a warning.
    qunsetenv("OPENAI_BASE_URL");
    Settings().removeObjectForKey(keys::APIBaseURL);
    Settings().removeObjectForKey(keys::APIKey);
    QSignalSpy preferences(&chat, &ChatController::preferencesRequested);
    QString shownText;
    // The message box blocks in its own event loop, so this zero-delay timer fires inside it. The
    // timer reads the text, checks the box is parented to the panel, and dismisses it.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                shownText = box->informativeText();
                EXPECT_EQ(box->parentWidget(), panel);
                box->buttons().first()->click();
            }
        }
    });
    chat.orderFrontChatGPTPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(shownText, "Wrong ChatGPT API_KEY.");
    EXPECT_EQ(preferences.count(), 1);
}

TEST_F(ChatControllerTest, ExchangesGoToTheHistoryAndPinsAndComeBack) {
    HistoryList(HistoryList::Kind::History).clearAll();
    HistoryList(HistoryList::Kind::Pins).clearAll();
    typePrompt("Hello there");
    sendAndWait();
    const QList<HistoryRecord> history = HistoryList(HistoryList::Kind::History).records();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().prompt, "Hello there");
    EXPECT_EQ(history.first().response, "# Hi\n\nthere");

    QString note;
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                note = box->informativeText();
                box->buttons().first()->click();
            }
        }
    });
    // Pinning shows a note box, dismissed by the same zero-delay timer.
    chat.addArchiveButtonClicked();
    EXPECT_EQ(note, "To delete the item, select the menu item with Alt held.");
    ASSERT_EQ(HistoryList(HistoryList::Kind::Pins).records().size(), 1);

    typePrompt("");
    chat.addArchiveButtonClicked();  // nothing to pin without a prompt, and no note
    EXPECT_EQ(HistoryList(HistoryList::Kind::Pins).records().size(), 1);

    chat.clearPromptClicked(false);
    HistoryRecord old;
    old.prompt = "Old question";
    old.response = "Old *answer*";
    // Restoring fills the prompt and the answer, and the prompt change is a single undoable edit.
    chat.restoreExchange(old);
    EXPECT_EQ(panel->promptTextView->toPlainText(), "Old question");
    EXPECT_EQ(chat.client().messageContent(), "Old *answer*");
    EXPECT_TRUE(chat.client().context().messages().isEmpty());  // not part of the conversation
    EXPECT_EQ(chat.abortRole(), ChatController::AbortRole::SpeechStart);
    EXPECT_FALSE(panel->exportButton->isHidden());
    panel->promptTextView->undo();
    EXPECT_TRUE(panel->promptTextView->toPlainText().isEmpty());
}

TEST_F(ChatControllerTest, SelectionGoesIntoThePlaceholderAndTheAnswerGoesBack) {
    FakeClipboard clipboard;
    FakeDesktop desktop(clipboard);
    FrontApplication front(desktop);
    SelectionCapture capture(desktop, clipboard, front);
    PasteBack paste(desktop, clipboard, front);
    chat.setDesktopServices(&capture, &paste);
    const WindowInfo editor{11, QStringLiteral("Mousepad"), 4242};
    desktop.openWindow(editor, QStringLiteral("Guten Morgen"));
    front.setFrontAppName(editor);

    // The <<Selection>> placeholder is replaced by text copied from the front window, as one
    // undoable edit.
    typePrompt("Translate <<Selection>> into English");
    chat.copySelectionClicked();
    EXPECT_EQ(panel->promptTextView->toPlainText(), "Translate Guten Morgen into English");
    panel->promptTextView->undo();
    EXPECT_EQ(panel->promptTextView->toPlainText(), "Translate <<Selection>> into English");

    typePrompt("Hello there");
    sendAndWait();
    Settings().setBool(keys::PastePlainTextOnly, false);
    chat.pasteToSelection();
    // The paste goes to the window the user came from; with plain-only off, the clipboard also
    // carries the rendered HTML.
    EXPECT_EQ(desktop.pastedInto(editor.id), QStringList{"# Hi\n\nthere"});
    const ClipboardContents onClipboard = clipboard.contents();
    EXPECT_TRUE(QString::fromUtf8(onClipboard.value("text/html")).contains("<h1>Hi</h1>"));

    Settings().setBool(keys::PastePlainTextOnly, true);
    chat.pasteToSelection();
    // With plain-only on, no HTML goes to the clipboard.
    EXPECT_FALSE(clipboard.contents().contains("text/html"));
    Settings().removeObjectForKey(keys::PastePlainTextOnly);
}

TEST_F(ChatControllerTest, AFailedCaptureIsShownButNeverInserted) {
    FakeClipboard clipboard;
    FakeDesktop desktop(clipboard);
    FrontApplication front(desktop);
    SelectionCapture capture(desktop, clipboard, front);
    // The fake window never copies, so capture gives up after 200 milliseconds.
    capture.setCopyTimeout(200);
    PasteBack paste(desktop, clipboard, front);
    chat.setDesktopServices(&capture, &paste);
    const WindowInfo editor{11, QStringLiteral("Mousepad"), 4242};
    desktop.openWindow(editor, QStringLiteral("unreachable"), FakeDesktop::CopyBehaviour::Never);
    front.setFrontAppName(editor);

    typePrompt("Translate <<selection>> into English");
    chat.copySelectionClicked();
    // A failed capture leaves the placeholder as typed, here in lower case, and reports the
    // failure in the prompt label.
    EXPECT_EQ(panel->promptTextView->toPlainText(), "Translate <<selection>> into English");
    EXPECT_EQ(panel->promptInfoLabel->text(), "*** Failed to Copy Selection ***");
}

namespace {

// The desktop the panel pastes into, with one editor window the user came from.
struct PasteTarget {
    // Members are built in declaration order, each taking references to those before it, so that
    // order must stay. The editor window is opened and made front once all members exist.
    explicit PasteTarget(ChatController& chat) {
        chat.setDesktopServices(&capture, &paste);
        desktop.openWindow(editor, QString());
        front.setFrontAppName(editor);
    }

    FakeClipboard clipboard;
    FakeDesktop desktop{clipboard};
    FrontApplication front{desktop};
    SelectionCapture capture{desktop, clipboard, front};
    PasteBack paste{desktop, clipboard, front};
    const WindowInfo editor{11, QStringLiteral("Mousepad"), 4242};
};

}  // namespace

TEST_F(ChatControllerTest, APasteThatFailsSaysSoInThePanel) {
    PasteTarget target(chat);
    Settings().setBool(keys::PastePlainTextOnly, false);
    typePrompt("Hello there");
    sendAndWait();
    // The token label after the answer is what a later successful paste must restore.
    const QString tokens = panel->responseInfoLabel->text();
    ASSERT_TRUE(tokens.startsWith("tokens: ")) << tokens.toStdString();

    // With the editor window closed the paste fails, the panel names the application, and the
    // answer stays on the clipboard.
    target.desktop.closeWindow(target.editor.id);
    chat.pasteToSelection();
    EXPECT_EQ(panel->responseInfoLabel->text(),
              "Not pasted: the window of Mousepad is gone or does not take the focus. The answer "
              "is on the clipboard.");
    EXPECT_EQ(target.clipboard.text(), "# Hi\n\nthere");

    // Back in a window that takes it, the paste works and the message goes.
    target.desktop.openWindow(target.editor, QString());
    chat.pasteToSelection();
    EXPECT_EQ(target.desktop.pastedInto(target.editor.id), QStringList{"# Hi\n\nthere"});
    EXPECT_EQ(panel->responseInfoLabel->text(), tokens);

    // Services are detached before the local target goes out of scope.
    chat.setDesktopServices(nullptr, nullptr);
    Settings().removeObjectForKey(keys::PastePlainTextOnly);
}

TEST_F(ChatControllerTest, WhereNoKeysCanBeSentThePanelSaysTheAnswerIsCopied) {
    PasteTarget target(chat);
    // Where keys cannot be sent, the answer is only copied and the label asks for Ctrl+V. Once
    // keys work again, the token label returns.
    target.desktop.setCanSendKeys(false);
    typePrompt("Hello there");
    sendAndWait();
    const QString tokens = panel->responseInfoLabel->text();
    chat.pasteToSelection();
    EXPECT_EQ(panel->responseInfoLabel->text(), "Copied: press Ctrl+V");
    EXPECT_EQ(target.clipboard.text(), "# Hi\n\nthere");

    target.desktop.setCanSendKeys(true);
    chat.pasteToSelection();
    EXPECT_EQ(panel->responseInfoLabel->text(), tokens);
    chat.setDesktopServices(nullptr, nullptr);
}

// In the dark theme the page is light grey on black; pasted into a document
// with a white page that would be unreadable, so no colour goes along.
TEST_F(ChatControllerTest, PastedRichTextKeepsTheFontButNotThePageColours) {
    PasteTarget target(chat);
    Settings().setBool(keys::PastePlainTextOnly, false);
    // The dark theme comes first, so any colour taken from the page would be a dark-theme one.
    Settings().setInteger(keys::ThemeType, 1);
    chat.themeDidChange();
    ASSERT_EQ(chat.pageStyle().appearance, Appearance::Dark);
    typePrompt("Hello there");
    sendAndWait();

    chat.pasteToSelection();
    const QString html = QString::fromUtf8(target.clipboard.contents().value("text/html"));
    EXPECT_TRUE(html.contains("<h1>Hi</h1>")) << html.toStdString();
    EXPECT_TRUE(html.contains("font-family: \"" + chat.pageStyle().fontFamily + "\""))
        << html.toStdString();
    // Neither the dark page colours nor any colour property reaches the pasted HTML; only the font
    // family goes along.
    EXPECT_FALSE(html.contains("#E0E0E0", Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_FALSE(html.contains("#121212")) << html.toStdString();
    EXPECT_FALSE(html.contains("color", Qt::CaseInsensitive)) << html.toStdString();

    chat.setDesktopServices(nullptr, nullptr);
    Settings().removeObjectForKey(keys::PastePlainTextOnly);
}
