/*
 * Drives ChatClient against a FakeChatServer whose ScriptedReply sets the status, content type,
 * body pieces and how the connection ends, then checks both the request the server recorded and
 * what the client reported. A ChatClientProbe attached to a client collects its reports into an
 * ordered log of tagged strings, along with counters for labels, sounds and history entries. Its
 * waitForEnd result is asserted before anything is checked. Tests that need their own limits or a
 * clean log build a fresh client and probe per case. The rest go through the fixture's run helper,
 * which sets the reply before asking.
 */
#include "chat/chat_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "chat_client_probe.h"
#include "core/settings.h"
#include "core/text_utilities.h"
#include "support/fake_chat_server.h"

using namespace quippa;
using namespace quippa::test;
using Ending = ScriptedReply::Ending;

namespace {

// Sent as the bearer key in every fixture request. At 18 characters it passes the hosted-service
// rule in chat_request_test, which refuses nine characters and accepts ten.
const QString TestKey = QStringLiteral("sk-test-0123456789");

// A body that does not parse as a JSON object yields an empty object, so member checks then fail
// instead of crashing.
QJsonObject bodyOf(const RecordedRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

QStringList memberNames(const QJsonObject& object) {
    QStringList names = object.keys();
    names.sort();
    return names;
}

// Keeps handling events for the whole time, even when nothing is pending, so a test can show that
// no late signal arrives. Each processEvents call runs for at most 20 ms, so the deadline is
// rechecked often.
void runEventsFor(std::chrono::milliseconds time) {
    QDeadlineTimer deadline(time);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class ChatClientTest : public testing::Test {
protected:
    // Clears both variables so the calling environment cannot redirect the client or swap its key;
    // chat_request_test shows the environment taking precedence over settings.
    void SetUp() override {
        qunsetenv("OPENAI_BASE_URL");
        qunsetenv("OPENAI_API_KEY");
    }

    // Aims the Ask at the fake server's base URL with the fixed test key and model. Temperature
    // defaults to 0.7, the value a segment of 1 maps to in the session tests.
    ChatClient::Ask ask(const QString& prompt, ChatClient::Mode mode, float temperature = 0.7f) {
        return {
            {QUrl(server.baseURL()), TestKey}, QStringLiteral("gpt-4o"), prompt, temperature, mode};
    }

    // Runs one request against the scripted reply.
    void run(const ScriptedReply& reply, const ChatClient::Ask& request) {
        server.setReply(reply);
        client.ask(request);
        ASSERT_TRUE(probe.waitForEnd());
    }

    // Declaration order matters: the probe holds a reference to client and is destroyed first, and
    // server outlives the client that talks to it.
    FakeChatServer server;
    ChatClient client;
    ChatClientProbe probe{client};
};

TEST_F(ChatClientTest, WholeAnswerRequestAndReport) {
    run({.pieces = {wholeAnswerBody("Hi **there**", 12)}},
        ask("Say hi", ChatClient::Mode::Whole, 0.2f));

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer " + TestKey.toUtf8());
    const QJsonObject body = bodyOf(request);
    EXPECT_EQ(memberNames(body), QStringList({"messages", "model", "temperature"}));
    EXPECT_EQ(body["model"].toString(), "gpt-4o");
    EXPECT_EQ(static_cast<float>(body["temperature"].toDouble()), 0.2f);
    // Also checks the raw bytes. 0.2f widened to double is 0.20000000298023224, so the body must
    // carry the shortest decimal that reads back as the same float.
    EXPECT_TRUE(request.body.contains("\"temperature\":0.2"));
    EXPECT_EQ(body["messages"].toArray(),
              QJsonArray({QJsonObject{{"role", "user"}, {"content", "Say hi"}}}));

    EXPECT_EQ(client.messageContent(), "Hi **there**");
    EXPECT_EQ(client.responseID(), "chatcmpl-7");
    // The full order for a whole answer: the label is blanked and the view cleared before the
    // single piece arrives. The token label uses the count the server reported (12), not a local
    // count. Sound, history and the finished report all come after the wait indicator stops.
    EXPECT_EQ(probe.log,
              QStringList({"label:", "clear", "piece:Hi **there**", "redraw", "label:tokens: 12",
                           "stop", "sound:success", "history:Say hi|Hi **there**", "finished:ok"}));
    EXPECT_EQ(client.context().messages(),
              QList<ChatMessage>({{"user", "Say hi"}, {"assistant", "Hi **there**"}}));
}

// Content that is null, absent (Undefined) or a number is not an error: the request still succeeds
// with an empty answer. The probe is reset for each value because the fixture's client and probe
// are reused across iterations.
TEST_F(ChatClientTest, WholeAnswerWithoutStringContentShowsEmptyAnswer) {
    for (const QJsonValue& content :
         {QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Undefined), QJsonValue(42)}) {
        probe.reset();
        run({.pieces = {wholeAnswerBody(content, 0)}}, ask("Hello", ChatClient::Mode::Whole));
        EXPECT_EQ(probe.succeeded, true);
        EXPECT_EQ(client.messageContent(), "");
        EXPECT_EQ(probe.labels.last(), "tokens: 0");
    }
}

TEST_F(ChatClientTest, WholeAnswerErrorStatusShowsCodeAndServiceMessage) {
    struct Case {
        int status;
        QByteArray body;
        QString label;
    };
    const Case cases[] = {
        {401, errorBody("Incorrect API key provided: sk-abc."),
         "** error code 401: Incorrect API key provided: sk-abc."},
        {429, errorBody("Rate limit reached"), "** error code 429: Rate limit reached"},
        {500, "<html>upstream failure</html>", "** error code 500"},
    };
    // A fresh client and probe per case keep each case's label, sound count and history count
    // apart from the previous one. The 500 case has an HTML body with no service message, so its
    // label stops after the code.
    for (const Case& c : cases) {
        ChatClient fresh;
        ChatClientProbe freshProbe(fresh);
        server.setReply({.status = c.status, .pieces = {c.body}});
        fresh.ask(ask("Hello", ChatClient::Mode::Whole));
        ASSERT_TRUE(freshProbe.waitForEnd());
        EXPECT_EQ(freshProbe.labels.last(), c.label);
        EXPECT_EQ(freshProbe.succeeded, false);
        EXPECT_EQ(freshProbe.failureSounds, 1);
        EXPECT_EQ(freshProbe.histories, 0);
        EXPECT_TRUE(fresh.context().messages().isEmpty());
        EXPECT_TRUE(freshProbe.log.contains("stop"));
    }
}

TEST_F(ChatClientTest, StreamedAnswerGrowsPieceByPiece) {
    run({.contentType = "text/event-stream", .pieces = {streamOf({"Hel", "lo", "!"})}},
        ask("Greet me", ChatClient::Mode::Streamed));

    const QJsonObject body = bodyOf(server.requests().front());
    EXPECT_EQ(memberNames(body), QStringList({"messages", "model", "stream", "temperature"}));
    EXPECT_EQ(body["stream"], QJsonValue(true));
    EXPECT_EQ(client.messageContent(), "Hello!");
    EXPECT_EQ(client.responseID(), "chatcmpl-42");
    // A streamed answer's token label comes from a local tokenCount of the assembled text, unlike
    // the whole answer, which shows the server's usage number. Each delta is followed by its own
    // redraw.
    const QString tokens = QStringLiteral("tokens: %1").arg(tokenCount("Hello!"));
    EXPECT_EQ(probe.log, QStringList({"label:", "clear", "piece:Hel", "redraw", "piece:lo",
                                      "redraw", "piece:!", "redraw", "label:" + tokens, "stop",
                                      "sound:success", "history:Greet me|Hello!", "finished:ok"}));
}

// The stream's bytes cut at chosen places, each part sent by itself.
TEST_F(ChatClientTest, StreamSplitAnywhereLosesNothing) {
    // Mixes two-, three- and four-byte UTF-8 characters with a quote and a backslash, so the
    // splits below can land inside each kind of sequence.
    const QString expected = QString::fromUtf8("caf\u00e9 \u20ac5 \U0001F600 \"q\" \\ end");
    const QByteArray stream = roleEvent() + chunkEvent(QString::fromUtf8("caf\u00e9 ")) +
                              chunkEvent(QString::fromUtf8("\u20ac5 \U0001F600")) +
                              chunkEvent(" \"q\" \\ end") + finishEvent() + doneEvent();
    struct Split {
        const char* name;
        QByteArray marker;  // cut after the first occurrence of marker, plus offset
        int offset;
    };
    // Each split cuts the stream once, right after the first occurrence of its marker plus the
    // offset. The escape marker is two bytes, a backslash then a quote, and offset -1 cuts between
    // them. In the byte-character cases the marker stops partway through the character, so the cut
    // falls inside it.
    const Split splits[] = {
        {"inside the data prefix", "da", 0},
        {"between the two line feeds", "}\n", 0},
        {"inside the content key", "\"cont", 0},
        {"inside a JSON string", "caf", 0},
        {"inside a 2-byte character", "caf\xc3", 0},
        {"inside a 3-byte character", "\xe2\x82", 0},
        {"inside a 4-byte character", "\xf0\x9f\x98", 0},
        {"inside an escape", "\\\"", -1},
        {"inside the end marker", "[DO", 0},
        {"one byte before the end", "[DONE]\n", 0},
    };
    for (const Split& split : splits) {
        SCOPED_TRACE(split.name);
        const qsizetype found = stream.indexOf(split.marker);
        ASSERT_GE(found, 0);
        // Example: a two-byte marker found at index 40 with offset 0 splits the stream into bytes
        // 0 to 41 and everything from 42 on.
        const qsizetype at = found + split.marker.size() + split.offset;
        ChatClient fresh;
        ChatClientProbe freshProbe(fresh);
        server.setReply(
            {.contentType = "text/event-stream", .pieces = {stream.left(at), stream.mid(at)}});
        fresh.ask(ask("Split", ChatClient::Mode::Streamed));
        ASSERT_TRUE(freshProbe.waitForEnd());
        EXPECT_EQ(fresh.messageContent(), expected);
        EXPECT_EQ(freshProbe.succeeded, true);
    }
    // And in pieces of three bytes: every kind of cut at once.
    QList<QByteArray> tiny;
    // The last piece may be shorter than three bytes, since mid returns whatever is left.
    for (qsizetype i = 0; i < stream.size(); i += 3) tiny << stream.mid(i, 3);
    run({.contentType = "text/event-stream", .pieces = tiny},
        ask("Tiny", ChatClient::Mode::Streamed));
    EXPECT_EQ(client.messageContent(), expected);
    EXPECT_EQ(probe.succeeded, true);
}

TEST_F(ChatClientTest, StreamDecodesEveryJsonEscape) {
    const QByteArray raw =
        "data: {\"id\":\"x\",\"choices\":[{\"index\":0,\"delta\":{\"content\":"
        "\"a\\nb \\\"c\\\" d\\\\e \\tf \\/g \\u00e9 \\ud83d\\ude00\"}}]}\n\n";
    run({.contentType = "text/event-stream", .pieces = {raw + doneEvent()}},
        ask("Escapes", ChatClient::Mode::Streamed));
    EXPECT_EQ(client.messageContent(),
              QString::fromUtf8("a\nb \"c\" d\\e \tf /g \u00e9 \U0001F600"));
}

// A data line whose payload is [DONE] followed by more text is treated as an ordinary event, so
// the later chunk is still appended. Since no exact end marker ever comes, the request does not
// count as a success.
TEST_F(ChatClientTest, EndMarkerCountsOnlyAsWholeEvent) {
    const QByteArray stream = chunkEvent("one") + "data: [DONE] later\n\n" + chunkEvent(" two");
    run({.contentType = "text/event-stream", .pieces = {stream}},
        ask("Marker", ChatClient::Mode::Streamed));
    EXPECT_EQ(client.messageContent(), "one two");
    EXPECT_EQ(probe.succeeded, false);  // the stream never really ended
}

// A refused streamed request is labelled as a failed connection carrying the status and the
// service message. It produces exactly one stop and one failure sound, and nothing enters the
// context.
TEST_F(ChatClientTest, RefusedStreamShowsStatusAndMessageWithOneFailureSound) {
    run({.status = 401, .pieces = {errorBody("Incorrect API key provided: sk-abc.")}},
        ask("Hello", ChatClient::Mode::Streamed));
    EXPECT_EQ(probe.labels.last(),
              "** connection failed ** 401: Incorrect API key provided: sk-abc.");
    EXPECT_EQ(probe.failureSounds, 1);
    EXPECT_EQ(probe.successSounds, 0);
    EXPECT_EQ(probe.log.count("stop"), 1);
    EXPECT_TRUE(client.context().messages().isEmpty());
}

// The text of both chunks is kept. Without the end marker the request still fails, and the
// exchange is neither reported to history nor added to the context.
TEST_F(ChatClientTest, StreamWithoutEndMarkerKeepsTextAndSaysSo) {
    run({.contentType = "text/event-stream",
         .pieces = {roleEvent() + chunkEvent("Hel"), chunkEvent("lo")}},
        ask("Hello", ChatClient::Mode::Streamed));
    EXPECT_EQ(client.messageContent(), "Hello");
    EXPECT_EQ(probe.labels.last(), "** the answer ended early");
    EXPECT_EQ(probe.succeeded, false);
    EXPECT_EQ(probe.failureSounds, 1);
    EXPECT_EQ(probe.histories, 0);
    EXPECT_TRUE(client.context().messages().isEmpty());
}

// The same truncated event-stream reply is used in both modes. The label is only required to be
// non-empty, not matched to a fixed text.
TEST_F(ChatClientTest, DroppedConnectionEndsWithItsDescription) {
    for (const ChatClient::Mode mode : {ChatClient::Mode::Streamed, ChatClient::Mode::Whole}) {
        ChatClient fresh;
        ChatClientProbe freshProbe(fresh);
        server.setReply({.contentType = "text/event-stream",
                         .pieces = {roleEvent() + chunkEvent("partial")},
                         .ending = Ending::DropConnection});
        fresh.ask(ask("Hello", mode));
        ASSERT_TRUE(freshProbe.waitForEnd());
        EXPECT_EQ(freshProbe.succeeded, false);
        EXPECT_FALSE(freshProbe.labels.last().isEmpty());
        EXPECT_EQ(freshProbe.failureSounds, 1);
        EXPECT_EQ(freshProbe.log.count("stop"), 1);
        // A stream keeps what arrived; a whole answer has nothing to keep.
        EXPECT_EQ(fresh.messageContent(), mode == ChatClient::Mode::Streamed ? "partial" : "");
    }
}

TEST_F(ChatClientTest, SilentServerTimesOut) {
    // The 300 ms idle timeout, set once, applies to both iterations. They reuse the fixture's
    // client with a new probe each time, and NeverAnswer keeps the connection silent so only the
    // idle timer can end it.
    client.setLimits({.idleTimeout = std::chrono::milliseconds(300)});
    for (const ChatClient::Mode mode : {ChatClient::Mode::Streamed, ChatClient::Mode::Whole}) {
        ChatClientProbe freshProbe(client);
        server.setReply({.ending = Ending::NeverAnswer});
        client.ask(ask("Anyone?", mode));
        ASSERT_TRUE(freshProbe.waitForEnd());
        EXPECT_EQ(freshProbe.labels.last(), "The request timed out.");
        EXPECT_EQ(freshProbe.failureSounds, 1);
        EXPECT_TRUE(freshProbe.log.contains("stop"));
    }
}

TEST_F(ChatClientTest, UnreachableServerEndsWithItsDescription) {
    // Listening on port 0 picks a free port, and closing the listener at once leaves a port that
    // refuses connections. The empty key is accepted because the URL is not the hosted service.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/v1").arg(closed.serverPort()));
    closed.close();
    client.ask({{url, {}}, "m", "Hello", 0.7f, ChatClient::Mode::Streamed});
    ASSERT_TRUE(probe.waitForEnd());
    EXPECT_EQ(probe.labels.last(), "Connection refused");
    EXPECT_EQ(probe.failureSounds, 1);
}

// holdAfterPieces keeps the connection open after the chunk, so only the abort can end the
// request. The kept text shows that abort does not clear the answer, and no history entry is made.
TEST_F(ChatClientTest, AbortKeepsTextSoFar) {
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {roleEvent() + chunkEvent("So far")},
                     .holdAfterPieces = true});
    client.ask(ask("Long answer", ChatClient::Mode::Streamed));
    ASSERT_TRUE(probe.waitForAnswer(6));
    client.abort();
    ASSERT_TRUE(probe.waitForEnd());
    EXPECT_EQ(client.messageContent(), "So far");
    EXPECT_EQ(probe.labels.last(), "Operation canceled");
    EXPECT_EQ(probe.failureSounds, 1);
    EXPECT_EQ(probe.histories, 0);
}

// The connection is held open after the error event, so the request must end because the client
// read that event, not because the stream closed.
TEST_F(ChatClientTest, ServiceErrorEventEndsTheStream) {
    run({.contentType = "text/event-stream",
         .pieces = {chunkEvent("Half") + "data: " + errorBody("The server is overloaded.") +
                    "\n\n"},
         .holdAfterPieces = true},
        ask("Hello", ChatClient::Mode::Streamed));
    EXPECT_EQ(client.messageContent(), "Half");
    EXPECT_EQ(probe.labels.last(), "** error: The server is overloaded.");
    EXPECT_EQ(probe.succeeded, false);
}

// The prompt and answer have different lengths (10 and 40 characters), so swapped roles in the
// messages array would show. The second request, in streamed mode, must send the first exchange
// ahead of the new prompt.
TEST_F(ChatClientTest, NextRequestCarriesTheContext) {
    const QString prompt(10, u'p');
    const QString answer(40, u'a');
    run({.pieces = {wholeAnswerBody(answer, 40)}}, ask(prompt, ChatClient::Mode::Whole));
    client.clearAssistantView();  // the live answer goes; the context keeps its copy
    probe.reset();
    run({.contentType = "text/event-stream", .pieces = {streamOf({"ok"})}},
        ask("next", ChatClient::Mode::Streamed));
    EXPECT_EQ(bodyOf(server.requests().last())["messages"].toArray(),
              QJsonArray({QJsonObject{{"role", "user"}, {"content", prompt}},
                          QJsonObject{{"role", "assistant"}, {"content", answer}},
                          QJsonObject{{"role", "user"}, {"content", "next"}}}));
}

// The exchange recorded is the one the model saw.
TEST_F(ChatClientTest, AStreamedExchangeIsRecordedWithThePromptAsSent) {
    run({.contentType = "text/event-stream", .pieces = {streamOf({"Yes"})}},
        ask("original", ChatClient::Mode::Streamed));
    EXPECT_EQ(client.context().messages(),
              QList<ChatMessage>({{"user", "original"}, {"assistant", "Yes"}}));
    EXPECT_TRUE(probe.log.contains("history:original|Yes"));
}

// The first request is held open so that the second ask meets a running client. An unchanged log
// after 300 ms of events shows the refusal emits nothing, and the server still has only one
// request.
TEST_F(ChatClientTest, AnAskWhileARequestRunsIsRefusedAndTheFirstGoesOn) {
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {roleEvent() + chunkEvent("First")},
                     .holdAfterPieces = true});
    client.ask(ask("First", ChatClient::Mode::Streamed));
    ASSERT_TRUE(probe.waitForAnswer(5));
    const QStringList before = probe.log;
    client.ask(ask("Second", ChatClient::Mode::Streamed));
    runEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(probe.log, before);  // not a word, and nothing cleared
    EXPECT_TRUE(client.isRunning());
    EXPECT_EQ(client.messageContent(), "First");
    EXPECT_EQ(server.requests().size(), 1);
    client.abort();  // the first one was still there to abort
    ASSERT_TRUE(probe.waitForEnd());
    EXPECT_EQ(probe.labels.last(), "Operation canceled");
}

TEST_F(ChatClientTest, CancelEndsTheRequestWithoutAWord) {
    QStringList pieces{"So far"};
    for (int i = 0; i < 40; ++i) pieces << " more";
    // The role event, 41 content chunks and the end markers make a stream still running after the
    // first chunk has arrived.
    ScriptedReply reply{.contentType = "text/event-stream", .pieces = {roleEvent()}};
    for (const QString& piece : pieces) reply.pieces << chunkEvent(piece);
    reply.pieces << finishEvent() + doneEvent();
    server.setReply(reply);
    client.ask(ask("Long answer", ChatClient::Mode::Streamed));
    ASSERT_TRUE(probe.waitForAnswer(6));
    probe.reset();
    const QString soFar = client.messageContent();
    client.cancel();
    // cancel reports at once, before it returns: only stop and a failed finish, with no label and
    // no sound, unlike abort, which leaves a label and a failure sound.
    EXPECT_EQ(probe.log, QStringList({"stop", "finished:failed"}));
    EXPECT_FALSE(client.isRunning());
    runEventsFor(std::chrono::milliseconds(400));  // longer than the rest of the stream takes
    EXPECT_EQ(probe.log, QStringList({"stop", "finished:failed"}));
    EXPECT_EQ(client.messageContent(), soFar);
    EXPECT_TRUE(client.context().messages().isEmpty());

    client.cancel();  // nothing runs: nothing happens
    EXPECT_EQ(probe.log.size(), 2);
}

// Whether a sound plays is the panel's decision alone.
TEST_F(ChatClientTest, SoundsAreReportedEvenWhenMuted) {
    // Muting is set before the request, yet the client still reports both sounds; the session
    // tests check where the mute applies. The setting is removed at the end so later tests start
    // unmuted.
    Settings().setBool(keys::SoundMuted, true);
    run({.contentType = "text/event-stream", .pieces = {streamOf({"Yes"})}},
        ask("Hello", ChatClient::Mode::Streamed));
    EXPECT_EQ(probe.successSounds, 1);
    probe.reset();
    run({.status = 500, .pieces = {"{}"}}, ask("Hello", ChatClient::Mode::Whole));
    EXPECT_EQ(probe.failureSounds, 1);
    Settings().removeObjectForKey(keys::SoundMuted);
}

// With an empty key and a non-hosted base URL, no Authorization header is sent at all, not even an
// empty bearer value.
TEST_F(ChatClientTest, LocalServerNeedsNoKey) {
    run({.pieces = {wholeAnswerBody("fine", 1)}},
        {{QUrl(server.baseURL()), {}}, "llama", "Hello", 0.7f, ChatClient::Mode::Whole});
    EXPECT_FALSE(server.requests().front().headers.contains("authorization"));
    EXPECT_EQ(probe.succeeded, true);
}

// The hosted default URL with a nine-character key is refused before any request. The log holds
// only the alert and stop, with no finished report.
TEST_F(ChatClientTest, HostedServiceRefusesShortKeyWithoutTraffic) {
    client.ask({{QUrl(ApiEndpoint::defaultBaseURL()), "123456789"},
                "gpt-4o",
                "Hello",
                0.7f,
                ChatClient::Mode::Streamed});
    EXPECT_EQ(probe.log, QStringList({"alert:Wrong ChatGPT API_KEY.", "stop"}));
    EXPECT_FALSE(client.isRunning());
}

// The panel's requests, streamed and whole: the key goes to the service's own
// origin only.
TEST_F(ChatClientTest, RedirectToAnotherOriginSendsNothingThere) {
    FakeChatServer elsewhere;
    const QString target = elsewhere.baseURL() + "/collect";
    for (const ChatClient::Mode mode : {ChatClient::Mode::Streamed, ChatClient::Mode::Whole}) {
        // Every redirect status is tried in both modes. The label must name the redirect target,
        // and the second server, which is on a different port and so a different origin, must
        // never be contacted.
        for (const int status : {301, 302, 303, 307, 308}) {
            SCOPED_TRACE(status);
            probe.reset();
            run({.status = status, .location = target.toUtf8()}, ask("Hello", mode));
            EXPECT_EQ(probe.succeeded, false);
            EXPECT_TRUE(probe.labels.last().contains(target)) << probe.labels.last().toStdString();
            EXPECT_EQ(probe.failureSounds, 1);
        }
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// Keep-alive comments and a trickle of bytes keep a connection busy, never idle.
TEST_F(ChatClientTest, TimeLimitEndsAnAnswerThatNeverEnds) {
    client.setLimits({.timeLimit = std::chrono::milliseconds(500)});
    struct Case {
        ChatClient::Mode mode;
        ScriptedReply reply;
        QString kept;
    };
    // In streamed mode the keep-alive comments add no text, so the kept answer stays "So far". The
    // whole-mode body never completes its JSON, so nothing is kept.
    const Case cases[] = {
        {ChatClient::Mode::Streamed,
         {.contentType = "text/event-stream",
          .pieces = {roleEvent() + chunkEvent("So far")},
          .repeatedPiece = ": keep-alive\n\n"},
         "So far"},
        {ChatClient::Mode::Whole, {.pieces = {"{\"id\":"}, .repeatedPiece = " "}, ""},
    };
    for (const Case& c : cases) {
        probe.reset();
        run(c.reply, ask("Hello", c.mode));
        EXPECT_EQ(probe.succeeded, false);
        EXPECT_TRUE(probe.labels.last().contains("time limit"))
            << probe.labels.last().toStdString();
        EXPECT_EQ(client.messageContent(), c.kept);
    }
}

// Small limits stand for the real ones (megabytes): past a limit the request
// ends with a message, keeping what arrived.
TEST_F(ChatClientTest, SizeLimitsEndTheRequestKeepingWhatArrived) {
    const QByteArray huge(5000, 'x');
    struct Case {
        const char* name;
        ReplyLimits limits;
        ChatClient::Mode mode;
        ScriptedReply reply;
        QString label;
        QString kept;
    };
    // Each case sets just one of the four limits to 1000 bytes. In the streamed-answer case the
    // first chunk brings 600 bytes and the second would make 1200, so the second is refused and
    // only the 600 a's remain. The error-body case keeps no text, and its label stops at the code.
    const Case cases[] = {
        {"a line without end",
         {.eventBytes = 1000},
         ChatClient::Mode::Streamed,
         {.contentType = "text/event-stream",
          .pieces = {roleEvent() + chunkEvent("Hi"), "data: " + huge},
          .holdAfterPieces = true},
         "** the service sent an event larger than 1000 bytes; stopped",
         "Hi"},
        {"a streamed answer",
         {.answerBytes = 1000},
         ChatClient::Mode::Streamed,
         {.contentType = "text/event-stream",
          .pieces = {roleEvent(), chunkEvent(QString(600, u'a')), chunkEvent(QString(600, u'b'))},
          .holdAfterPieces = true},
         "** the answer is larger than 1000 bytes; stopped",
         QString(600, u'a')},
        {"a whole answer",
         {.bodyBytes = 1000},
         ChatClient::Mode::Whole,
         {.pieces = {"{\"id\":\"" + huge}, .holdAfterPieces = true},
         "** the answer is larger than 1000 bytes; stopped",
         ""},
        {"an error body",
         {.errorBodyBytes = 1000},
         ChatClient::Mode::Whole,
         {.status = 500, .pieces = {huge}, .holdAfterPieces = true},
         "** error code 500",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatClient fresh;
        fresh.setLimits(c.limits);
        ChatClientProbe freshProbe(fresh);
        server.setReply(c.reply);
        fresh.ask(ask("Hello", c.mode));
        ASSERT_TRUE(freshProbe.waitForEnd());
        EXPECT_EQ(freshProbe.succeeded, false);
        EXPECT_EQ(freshProbe.labels.last(), c.label);
        EXPECT_EQ(fresh.messageContent(), c.kept);
    }
}

TEST_F(ChatClientTest, ALongServiceMessageShowsItsStart) {
    // An 800-character service message is cut short. In both modes the label holds the first 500
    // characters (400 a's, then 100 b's) followed by an ellipsis, and never a run of 101 b's.
    const QString message = QString(400, u'a') + QString(400, u'b');
    for (const ChatClient::Mode mode : {ChatClient::Mode::Streamed, ChatClient::Mode::Whole}) {
        probe.reset();
        run({.status = 400, .pieces = {errorBody(message)}}, ask("Hello", mode));
        const QString label = probe.labels.last();
        EXPECT_TRUE(label.contains(QString(400, u'a') + QString(100, u'b') + QChar(0x2026)))
            << label.toStdString();
        EXPECT_FALSE(label.contains(QString(101, u'b')));
    }
}

// A piece that is not valid UTF-8 is shown with replacement characters, the
// same in both modes, and the answer goes on.
TEST_F(ChatClientTest, InvalidUtf8IsReplacedNotDropped) {
    const QString expected = QString::fromUtf8("one caf\uFFFD two three");
    // replace works on the encoded bytes, putting a lone 0xE9 where the @ was. That byte is not
    // valid UTF-8 on its own and becomes one U+FFFD in the expected text.
    const QByteArray stream = roleEvent() + chunkEvent("one ") +
                              chunkEvent("caf@ two ").replace('@', '\xe9') + chunkEvent("three") +
                              finishEvent() + doneEvent();
    run({.contentType = "text/event-stream", .pieces = {stream}},
        ask("Hello", ChatClient::Mode::Streamed));
    EXPECT_EQ(probe.succeeded, true);
    EXPECT_EQ(client.messageContent(), expected);

    probe.reset();
    run({.pieces = {wholeAnswerBody("one caf@ two three", 3).replace('@', '\xe9')}},
        ask("Hello", ChatClient::Mode::Whole));
    EXPECT_EQ(probe.succeeded, true);
    EXPECT_EQ(client.messageContent(), expected);
}

}  // namespace
