/*
 * Exercises ChatSession, the layer between the chat panel and its ChatClient: which prompts it
 * sends and with what settings, the panel state it reports, clearing and restoring, sounds,
 * pasting, redraw merging and the key check. A SessionProbe turns each session signal into a
 * tagged string in one ordered log, and describe renders the panel state so the log shows each
 * change. The settings keys the tests write are removed in SetUp and TearDown.
 * ChatSessionStreamTest adds a FakeChatServer so that submits reach a real connection.
 */
#include "chat/chat_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "chat/model_table.h"
#include "chat_client_probe.h"
#include "core/settings.h"
#include "core/text_utilities.h"
#include "platform/fake/fake_speech_engine.h"
#include "support/fake_chat_server.h"
#include "support/process_run.h"

using namespace quippa;
using namespace quippa::test;
using AbortRole = ChatSession::AbortRole;
using PanelState = ChatSession::PanelState;

namespace {

// Builds "state:", then idle or waiting, then the abort button's role, then " export" when export
// is shown; waiting with Abort and export gives "state:waiting Abort export". The role names are
// indexed by the enum's integer value, so their order must follow AbortRole's.
QString describe(const PanelState& state) {
    static const char* const roles[] = {"Hidden", "Abort", "SpeechStart", "SpeechStop"};
    return QStringLiteral("state:%1 %2%3")
        .arg(state.waiting ? "waiting" : "idle", roles[static_cast<int>(state.abortRole)],
             state.exportVisible ? " export" : "");
}

// Records, in order, what the session tells the panel.
class SessionProbe {
public:
    // Each connection uses m_guard as its context object, so Qt drops all of them when the probe
    // is destroyed and no lambda runs on a dead probe. record builds a slot that prefixes the text
    // with its tag.
    explicit SessionProbe(ChatSession& session) {
        auto record = [this](const char* prefix) {
            return [this, prefix](const QString& text) { log << prefix + text; };
        };
        QObject::connect(&session, &ChatSession::promptInfoChanged, &m_guard,
                         record("prompt-info:"));
        QObject::connect(&session, &ChatSession::responseInfoChanged, &m_guard, record("label:"));
        QObject::connect(&session, &ChatSession::promptReplaced, &m_guard, record("prompt:"));
        QObject::connect(&session, &ChatSession::modelChanged, &m_guard, record("model:"));
        QObject::connect(&session, &ChatSession::soundRequested, &m_guard, record("sound:"));
        QObject::connect(&session, &ChatSession::apiKeyRejected, &m_guard, record("alert:"));
        QObject::connect(&session, &ChatSession::panelStateChanged, &m_guard,
                         [this, &session] { log << describe(session.panelState()); });
        QObject::connect(&session, &ChatSession::answerCleared, &m_guard,
                         [this] { log << "clear"; });
        QObject::connect(&session, &ChatSession::redrawRequested, &m_guard,
                         [this] { log << "redraw"; });
    }

    // Declared before m_guard, so the connections are gone before the log is destroyed.
    QStringList log;

private:
    QObject m_guard;  // ends the connections with the probe
};

// A prompt of `words` words and as many spaces: twice as many tokens.
QString promptOfTokens(int tokens) {
    // Repeats "word " tokens / 2 times, so odd counts round down: 3 would give one repetition and
    // two tokens. SendRule asserts the count for 3000 and 10 before relying on it.
    return QStringLiteral("word ").repeated(tokens / 2);
}

class ChatSessionTest : public testing::Test {
protected:
    void SetUp() override {
        qunsetenv("OPENAI_BASE_URL");
        qunsetenv("OPENAI_API_KEY");
        forgetSettings();
        session.setSpeechEngine(&speech);
    }
    void TearDown() override { forgetSettings(); }

    static void forgetSettings() {
        Settings settings;
        for (const char* key : {keys::SoundMuted, keys::ResponseType, keys::ModelIndex,
                                keys::PastePlainTextOnly, keys::APIBaseURL, keys::APIKey})
            settings.removeObjectForKey(key);
    }

    // Declared before session so it outlives the session that is handed a pointer to it in SetUp.
    FakeSpeechEngine speech{{{"alex", "Alex", "en-US"}}};
    ChatSession session;
    SessionProbe probe{session};
};

TEST_F(ChatSessionTest, SendRule) {
    ASSERT_EQ(tokenCount(promptOfTokens(3000)), 3000);
    ASSERT_EQ(tokenCount(promptOfTokens(10)), 10);
    struct Case {
        QString prompt;
        int segment;
        qint64 responseType;
        bool sends;
        float temperature;
        int maxTokens;
        ChatClient::Mode mode;
    };
    const auto streamed = ChatClient::Mode::Streamed;
    // Read the cases as follows. A prompt of one character or none is not sent. Segments 0, 1 and
    // 2 give temperatures 0.2, 0.7 and 1.0, and no selection (-1) behaves like 1. Response type 1
    // alone asks for a whole answer. maxTokens is 1024 for short prompts and rises to the prompt's
    // token count, 3000 for the 3000-token prompt.
    const Case cases[] = {
        {"", 1, 0, false, 0, 0, streamed},
        {"a", 1, 0, false, 0, 0, streamed},
        {"ab", 1, 0, true, 0.7f, 1024, streamed},
        {"ab", 0, 0, true, 0.2f, 1024, streamed},
        {"ab", 2, 0, true, 1.0f, 1024, streamed},
        {"ab", -1, 0, true, 0.7f, 1024, streamed},  // no segment selected
        {"ab", 1, 1, true, 0.7f, 1024, ChatClient::Mode::Whole},
        {"ab", 1, 2, true, 0.7f, 1024, streamed},  // anything but 1 streams
        {promptOfTokens(3000), 1, 0, true, 0.7f, 3000, streamed},
        {promptOfTokens(10), 1, 0, true, 0.7f, 1024, streamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prompt.left(8).toStdString() << " segment "
                                        << c.segment << " type " << c.responseType);
        Settings().setInteger(keys::ResponseType, c.responseType);
        const std::optional<ChatSession::Submission> submission =
            ChatSession::submissionFor(c.prompt, c.segment);
        ASSERT_EQ(submission.has_value(), c.sends);
        if (!c.sends) continue;
        EXPECT_EQ(submission->temperature, c.temperature);
        EXPECT_EQ(submission->maxTokens, c.maxTokens);
        EXPECT_EQ(submission->promptTokens, tokenCount(c.prompt));
        EXPECT_EQ(submission->mode, c.mode);
    }
}

// The hosted service without a key refuses before any traffic, so the whole
// send path shows in the probe.
TEST_F(ChatSessionTest, SubmitShowsTheCountWaitsAsksAndClears) {
    // One character is refused without any signal. "ab" goes through the whole path: token count,
    // waiting, blank label, clear, then the key alert for the hosted service with no key, and back
    // to idle.
    EXPECT_FALSE(session.submitButtonClicked("a", 1));
    EXPECT_TRUE(probe.log.isEmpty());

    EXPECT_TRUE(session.submitButtonClicked("ab", 1));
    EXPECT_EQ(probe.log,
              QStringList({"prompt-info:tokens: 1", "state:waiting Abort", "label:", "clear",
                           "alert:Wrong ChatGPT API_KEY.", "state:idle Hidden"}));
}

// The clear that goes with a send comes before the request, so a request that
// fails at once leaves its message on screen.
TEST_F(ChatSessionTest, ABadBaseURLLeavesItsMessageOnScreen) {
    Settings().setString(keys::APIBaseURL, "ftp://127.0.0.1/v1");
    EXPECT_TRUE(session.submitButtonClicked("Hello", 1));
    ASSERT_TRUE(probe.log.filter("label:").size() >= 1);
    // Only the start of the last label is fixed, so the check uses startsWith.
    EXPECT_TRUE(probe.log.filter("label:").last().startsWith(
        "label:Invalid API base URL: ftp://127.0.0.1/v1"));
    EXPECT_FALSE(session.panelState().waiting);
    EXPECT_FALSE(session.client().isRunning());
}

TEST_F(ChatSessionTest, SubmitReachesTheServiceInTheChosenMode) {
    FakeChatServer server;
    ChatClientProbe client(session.client());
    Settings settings;
    // The trailing slash added to the base URL still leaves a request that reaches the server. No
    // model index is stored, so the first model of the table is sent.
    settings.setString(keys::APIBaseURL, server.baseURL() + "/");

    settings.setInteger(keys::ResponseType, 1);
    server.setReply({.pieces = {wholeAnswerBody("whole", 1)}});
    ASSERT_TRUE(session.submitButtonClicked("Hi", 0));
    ASSERT_TRUE(client.waitForEnd());
    EXPECT_EQ(session.client().messageContent(), "whole");
    QJsonObject body = QJsonDocument::fromJson(server.requests().last().body).object();
    EXPECT_FALSE(body.contains("stream"));
    EXPECT_EQ(body["model"].toString(), "gpt-3.5-turbo");
    EXPECT_EQ(static_cast<float>(body["temperature"].toDouble()), 0.2f);

    settings.setInteger(keys::ResponseType, 2);
    client.reset();
    server.setReply({.contentType = "text/event-stream", .pieces = {streamOf({"streamed"})}});
    ASSERT_TRUE(session.submitButtonClicked("Hi", 2));
    ASSERT_TRUE(client.waitForEnd());
    EXPECT_EQ(session.client().messageContent(), "streamed");
    body = QJsonDocument::fromJson(server.requests().last().body).object();
    EXPECT_EQ(body["stream"], QJsonValue(true));
    EXPECT_EQ(body["temperature"].toDouble(), 1.0);
}

// The first wait and stop have no answer, so the state returns to idle Hidden. With a restored
// answer, stop shows the speech role and export, and a new wait keeps export while the answer is
// shown. Clearing during the wait blanks the label and drops export but keeps Abort, then clears.
// The final stop has nothing left, so it ends Hidden.
TEST_F(ChatSessionTest, WaitAndAbortSpeechButtonFollowTheAnswer) {
    EXPECT_EQ(session.panelState(), PanelState{});
    session.startWaitIndicator();
    session.stopWaitIndicator();  // nothing came: nothing to read or save
    session.client().restoreAnswer("An answer");
    session.startWaitIndicator();
    session.stopWaitIndicator();
    session.startWaitIndicator();  // a new request while the answer is still shown
    session.clearAssistantView();  // the request keeps its Abort
    session.stopWaitIndicator();
    EXPECT_EQ(probe.log,
              QStringList({"state:waiting Abort", "state:idle Hidden", "state:waiting Abort",
                           "state:idle SpeechStart export", "state:waiting Abort export",
                           "label:", "state:waiting Abort", "clear", "state:idle Hidden"}));
}

TEST_F(ChatSessionTest, ClearingAnAnswerHidesSpeech) {
    session.restoreExchange("Question", "Answer");
    probe.log.clear();
    session.clearAssistantView();
    // The label is blanked and speech hidden before the view is cleared.
    EXPECT_EQ(probe.log, QStringList({"label:", "state:idle Hidden", "clear"}));
    EXPECT_TRUE(session.client().messageContent().isEmpty());
}

TEST_F(ChatSessionTest, ClearWithAndWithoutAlt) {
    struct Case {
        bool altHeld;
        bool muted;
        bool broom;
    };
    const Case cases[] = {
        {false, false, true},
        {false, true, false},
        {true, false, false},
        {true, true, false},
    };
    // Without Alt the context and the answer are emptied and the view cleared; with Alt both stay.
    // The broom sound plays only without Alt and unmuted. Each case uses a fresh session and
    // attaches its probe after setup, so only the clear's signals are logged.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alt " << c.altHeld << " muted " << c.muted);
        Settings().setBool(keys::SoundMuted, c.muted);
        ChatSession fresh;
        fresh.client().context().appendHistory("Question", "Answer");
        fresh.client().restoreAnswer("Answer");
        fresh.startWaitIndicator();
        SessionProbe freshProbe(fresh);

        fresh.clearPromptClicked(c.altHeld);
        EXPECT_TRUE(freshProbe.log.contains("prompt:"));
        EXPECT_TRUE(freshProbe.log.contains("prompt-info:"));
        EXPECT_FALSE(fresh.panelState().waiting);
        EXPECT_EQ(fresh.client().context().messages().size(), c.altHeld ? 2 : 0);
        EXPECT_EQ(fresh.client().messageContent(), c.altHeld ? "Answer" : "");
        EXPECT_EQ(freshProbe.log.contains("clear"), !c.altHeld);
        EXPECT_EQ(freshProbe.log.contains("sound:broom"), c.broom);
    }
}

TEST_F(ChatSessionTest, ClearResultKeepsTheContextAndTheWait) {
    session.client().context().appendHistory("Question", "Answer");
    session.client().restoreAnswer("Answer");
    session.startWaitIndicator();
    // clearResult empties the answer and the prompt but leaves the two context messages and the
    // running wait indicator.
    session.clearResult();
    EXPECT_EQ(session.client().context().messages().size(), 2);
    EXPECT_TRUE(session.client().messageContent().isEmpty());
    EXPECT_TRUE(session.panelState().waiting);
    EXPECT_TRUE(probe.log.contains("prompt:"));
    EXPECT_TRUE(probe.log.contains("clear"));
}

TEST_F(ChatSessionTest, RestoredExchangeIsShownButNotInTheContext) {
    // The exchange fills the prompt and answer and shows speech and export, but nothing enters the
    // context, so the next request will not carry it.
    session.restoreExchange("Old question", "Old *answer*");
    EXPECT_EQ(probe.log, QStringList({"prompt:Old question", "label:", "prompt-info:",
                                      "state:idle SpeechStart export", "redraw"}));
    EXPECT_EQ(session.client().messageContent(), "Old *answer*");
    EXPECT_TRUE(session.client().context().messages().isEmpty());
}

TEST_F(ChatSessionTest, TitleClickCyclesTheModels) {
    const QList<ChatModel> models = chatGPTModelList();
    const qint64 last = models.size() - 1;
    const struct {
        qint64 stored;
        qint64 next;
    } cases[] = {
        {0, 1},        {last - 1, last}, {last, 0},
        {last + 5, 1},  // hand-edited index: shown as the first model, so the next is the second
        {-2, 1},
    };
    // Stored indexes outside the table display as the first model, so the click moves to index 1,
    // and the last index wraps to 0. The click writes the new index and reports its model name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings().setInteger(keys::ModelIndex, c.stored);
        probe.log.clear();
        session.titleBarClicked();
        EXPECT_EQ(Settings().integerForKey(keys::ModelIndex), c.next);
        EXPECT_EQ(probe.log, QStringList{"model:" + models[c.next].name});
    }
}

TEST_F(ChatSessionTest, SoundsPlayUnlessMuted) {
    const struct {
        ChatClient::Sound sound;
        bool muted;
        QStringList heard;
    } cases[] = {
        {ChatClient::Sound::Success, false, {"sound:pyleen"}},
        {ChatClient::Sound::Failure, false, {"sound:glassShattering"}},
        {ChatClient::Sound::Success, true, {}},
        {ChatClient::Sound::Failure, true, {}},
    };
    // Muting takes effect here, in the session. The client's soundRequested is emitted directly,
    // and the session maps success and failure to their named sounds only when unmuted.
    for (const auto& c : cases) {
        Settings().setBool(keys::SoundMuted, c.muted);
        probe.log.clear();
        Q_EMIT session.client().soundRequested(c.sound);  // as at the end of a request
        EXPECT_EQ(probe.log, c.heard) << c.muted;
    }
}

TEST_F(ChatSessionTest, TurningSoundOnPlaysASampleAndOffPlaysNothing) {
    // Unmuting plays the success sample, while muting plays nothing.
    session.soundButtonClicked(true);
    EXPECT_TRUE(ChatSession::isMuted());
    EXPECT_TRUE(probe.log.isEmpty());
    session.soundButtonClicked(false);
    EXPECT_FALSE(ChatSession::isMuted());
    EXPECT_EQ(probe.log, QStringList{"sound:pyleen"});
}

TEST_F(ChatSessionTest, PasteRule) {
    const struct {
        bool shiftHeld;
        bool plainTextSetting;
        bool plainTextOnly;
    } cases[] = {
        {false, false, false},
        {true, false, true},
        {false, true, true},
        {true, true, true},
    };
    // Plain text is pasted when Shift is held, when the setting is on, or both.
    for (const auto& c : cases) {
        Settings().setBool(keys::PastePlainTextOnly, c.plainTextSetting);
        EXPECT_EQ(ChatSession::pastesPlainTextOnly(c.shiftHeld), c.plainTextOnly)
            << c.shiftHeld << c.plainTextSetting;
    }
}

TEST_F(ChatSessionTest, RedrawsWhileDrawingMergeIntoOne) {
    bool drawing = false;
    session.setViewDrawingSource([&drawing] { return drawing; });
    // With a zero interval only the drawing source holds redraws back. While the view is drawing,
    // three requests add nothing, and assistantViewDrawn then sends one merged redraw.
    session.setRedrawInterval(std::chrono::milliseconds(0));
    session.redrawAssistantView();
    EXPECT_EQ(probe.log.count("redraw"), 1);

    drawing = true;
    for (int piece = 0; piece < 3; ++piece) session.redrawAssistantView();
    EXPECT_EQ(probe.log.count("redraw"), 1);

    drawing = false;
    session.assistantViewDrawn();
    EXPECT_EQ(probe.log.count("redraw"), 2);
    session.assistantViewDrawn();  // nothing was left over
    EXPECT_EQ(probe.log.count("redraw"), 2);
}

TEST_F(ChatSessionTest, RedrawsWithinTheIntervalMergeAndTheEndOfTheRequestDrawsAtOnce) {
    // With an hour-long interval only the first redraw goes out at once, and requestFinished
    // flushes the pending one immediately.
    session.setRedrawInterval(std::chrono::hours(1));
    session.redrawAssistantView();
    for (int piece = 0; piece < 3; ++piece) session.redrawAssistantView();
    EXPECT_EQ(probe.log.count("redraw"), 1);
    Q_EMIT session.client().requestFinished(true);
    EXPECT_EQ(probe.log.count("redraw"), 2);
    Q_EMIT session.client().requestFinished(true);  // nothing was left over
    EXPECT_EQ(probe.log.count("redraw"), 2);

    // With nothing ending the request, the interval's end draws what is left.
    session.setRedrawInterval(std::chrono::milliseconds(1));
    // With a 1 ms interval the second redraw is held and sent by the timer, bringing the count to
    // 4.
    session.redrawAssistantView();
    session.redrawAssistantView();
    EXPECT_TRUE(eventually([&] { return probe.log.count("redraw") == 4; }));
}

TEST_F(ChatSessionTest, BringingThePanelForwardChecksTheKey) {
    const struct {
        QString baseURL;  // empty: the hosted service
        QString key;
        bool warns;
    } cases[] = {
        {"", "", true},
        {"", "123456789", true},
        {"", "0123456789", false},
        {"http://127.0.0.1:8080/v1", "", false},  // a local server may need no key
    };
    // An empty baseURL leaves the setting unset, meaning the hosted service. There an empty or
    // nine-character key warns and ten characters do not, while a local base URL with no key does
    // not warn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        Settings settings;
        if (!c.baseURL.isEmpty()) settings.setString(keys::APIBaseURL, c.baseURL);
        settings.setString(keys::APIKey, c.key);
        probe.log.clear();
        session.panelCameForward();
        EXPECT_EQ(probe.log, c.warns ? QStringList{"alert:Wrong ChatGPT API_KEY."} : QStringList{});
        settings.removeObjectForKey(keys::APIBaseURL);
    }
}

// A stream of many pieces a moment apart, long enough to act in the middle of it.
ScriptedReply longStream(const QString& first) {
    ScriptedReply reply{.contentType = "text/event-stream", .pieces = {roleEvent()}};
    reply.pieces << chunkEvent(first);
    for (int i = 0; i < 40; ++i) reply.pieces << chunkEvent(" more");
    reply.pieces << finishEvent() + doneEvent();
    return reply;
}

// Runs the event loop well past the end of a long stream.
void runPastTheStream() {
    // Handles events for a fixed 500 ms with no early exit, so anything the server still sends has
    // time to arrive.
    QDeadlineTimer deadline(std::chrono::milliseconds(500));
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class ChatSessionStreamTest : public ChatSessionTest {
protected:
    // Points the session at the fake server and unmutes so the success sound shows in the probe
    // log. historyAppended is recorded through guard, the last member, which is destroyed first
    // and so ends the connection before recorded goes.
    void SetUp() override {
        ChatSessionTest::SetUp();
        Settings().setString(keys::APIBaseURL, server.baseURL());
        Settings().setBool(keys::SoundMuted, false);
        QObject::connect(&session, &ChatSession::historyAppended, &guard,
                         [this](const QString& prompt, const QString& answer) {
                             recorded << prompt + "|" + answer;
                         });
    }

    FakeChatServer server;
    ChatClientProbe client{session.client()};
    QStringList recorded;  // the exchanges handed to the library
    QObject guard;
};

// One request at a time: a second send (the button, Ctrl+Return or a template
// all come here) while one runs is refused, and the first one ends as usual.
TEST_F(ChatSessionStreamTest, ASendWhileARequestRunsIsRefused) {
    server.setReply(longStream("First"));
    ASSERT_TRUE(session.submitButtonClicked("First question", 1));
    ASSERT_TRUE(client.waitForAnswer(5));
    probe.log.clear();
    // The refused send emits no token count and no clear, and the first request keeps waiting. It
    // then ends with its full text, "First" plus 40 " more", recorded once.
    EXPECT_FALSE(session.submitButtonClicked("Second question", 1));
    EXPECT_TRUE(probe.log.filter("prompt-info:").isEmpty());
    EXPECT_FALSE(probe.log.contains("clear"));
    EXPECT_TRUE(session.panelState().waiting);

    ASSERT_TRUE(client.waitForEnd());
    EXPECT_EQ(client.succeeded, true);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(session.client().messageContent(), "First" + QString(" more").repeated(40));
    EXPECT_EQ(recorded, QStringList{"First question|" + session.client().messageContent()});
    EXPECT_TRUE(probe.log.contains("sound:pyleen"));

    // Once it has ended, the next send goes out.
    server.setReply({.contentType = "text/event-stream", .pieces = {streamOf({"Two"})}});
    client.reset();
    ASSERT_TRUE(session.submitButtonClicked("Second question", 1));
    ASSERT_TRUE(client.waitForEnd());
    EXPECT_EQ(server.requests().size(), 2);
}

// Clearing cancels the running request first: the rest of its answer does not
// fill the cleared panel, and the cancelled exchange is not recorded.
TEST_F(ChatSessionStreamTest, ClearingWhileAnAnswerStreamsCancelsIt) {
    // Each pass resets the context to one earlier exchange, then clears mid-stream. Without Alt
    // the answer and the context are emptied; with Alt the partial answer and the earlier exchange
    // stay, and speech becomes available. Either way no failure sound or label with text appears,
    // and the cancelled exchange is never recorded.
    for (const bool altHeld : {false, true}) {
        SCOPED_TRACE(altHeld ? "with Alt" : "without Alt");
        session.client().context().clear();
        session.client().context().appendHistory("Earlier", "Exchange");
        recorded.clear();
        client.reset();
        server.setReply(longStream("Half"));
        ASSERT_TRUE(session.submitButtonClicked("Question", 1));
        ASSERT_TRUE(client.waitForAnswer(4));
        probe.log.clear();

        session.clearPromptClicked(altHeld);
        EXPECT_FALSE(session.client().isRunning());
        EXPECT_FALSE(session.panelState().waiting);
        const QString kept = session.client().messageContent();
        EXPECT_EQ(kept.isEmpty(), !altHeld);  // Alt keeps the answer so far
        runPastTheStream();

        EXPECT_EQ(session.client().messageContent(), kept);
        EXPECT_TRUE(recorded.isEmpty());
        EXPECT_EQ(session.client().context().messages().size(), altHeld ? 2 : 0);
        EXPECT_FALSE(probe.log.contains("sound:glassShattering"));
        EXPECT_EQ(probe.log.contains("sound:broom"), !altHeld);
        // The pattern matches any label with at least one character, so the blank labels a clear
        // emits are allowed.
        EXPECT_TRUE(probe.log.filter(QRegularExpression("^label:.")).isEmpty())
            << probe.log.join(", ").toStdString();
        EXPECT_EQ(session.panelState().abortRole,
                  altHeld ? AbortRole::SpeechStart : AbortRole::Hidden);
    }
}

// Restoring an exchange while an answer streams cancels the request, as a
// clear does: the restored answer stays as it was, and nothing is recorded.
TEST_F(ChatSessionStreamTest, RestoringWhileAnAnswerStreamsCancelsIt) {
    server.setReply(longStream("Half"));
    ASSERT_TRUE(session.submitButtonClicked("Question", 1));
    ASSERT_TRUE(client.waitForAnswer(4));

    // Restoring cancels the stream, and the restored answer replaces the partial text for good.
    // The panel ends idle with speech and export shown.
    session.restoreExchange("Old question", "Old answer");
    EXPECT_FALSE(session.client().isRunning());
    runPastTheStream();
    EXPECT_EQ(session.client().messageContent(), "Old answer");
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_TRUE(session.client().context().messages().isEmpty());
    EXPECT_EQ(session.panelState(), (PanelState{false, AbortRole::SpeechStart, true, {}}));
}

}  // namespace
