// `quippa ask` and `quippa models` run as a user runs them, against a local
// chat-completions server inside this test process.
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "chat/model_table.h"
#include "core/settings.h"
#include "support/fake_chat_server.h"
#include "support/file_access.h"

using namespace quippa::test;

namespace {

// The result of one finished run of the program; exitCode starts at −1 until finish fills it.
struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliChatCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // Either variable, or a settings file left by an earlier test, would change the target
        // service or the key, so each test starts without them.
        qunsetenv("OPENAI_BASE_URL");
        qunsetenv("OPENAI_API_KEY");
        QFile::remove(quippa::Settings().filePath());
    }
    void TearDown() override { QFile::remove(quippa::Settings().filePath()); }

    // Writes the settings file as another program (or another user) would.
    static QString writeSettings(const QByteArray& contents) {
        // The path comes from Settings, so the child process reads the same file; the [General]
        // group header is put before the given key lines.
        const QString path = quippa::Settings().filePath();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // Truncate makes the written contents the whole file, whatever an earlier test left there.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + contents);
        return path;
    }

    // Starts quippa; the event loop keeps running so that the server answers.
    QByteArray startEndlessStory();

    void start(const QStringList& arguments, const QByteArray& input = {}) {
        process.setProgram(QStringLiteral(QUIPPA_EXECUTABLE));
        process.setArguments(arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
        // input defaults to a null array, so only input that is given gets written; closing the
        // channel then gives the child end of input, so a prompt read from standard input does not
        // wait forever.
        if (!input.isNull()) process.write(input);
        process.closeWriteChannel();
    }

    // The in-process fake server answers only while this process runs its event loop. So this
    // polls events in steps of up to 20 ms until the condition holds or 20 seconds pass, then
    // checks the condition once more.
    bool waitFor(const std::function<bool()>& condition) {
        QDeadlineTimer limit(std::chrono::seconds(20));
        while (!condition() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return condition();
    }

    CommandRun finish() {
        EXPECT_TRUE(waitFor([this] { return process.state() == QProcess::NotRunning; }));
        // Output is read only after exit; QProcess buffers it until then.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    CommandRun run(const QStringList& arguments, const QByteArray& input = {}) {
        start(arguments, input);
        return finish();
    }

    FakeChatServer server;
    QProcess process;
};

// The key for the redirect and settings tests; only the service's own origin may receive it.
const QByteArray TestKey = "sk-test-0123456789";

TEST_F(CliChatCommandsTest, AskStreamsTheAnswer) {
    // The last piece carries a non-ASCII character, so the test checks that the output is written
    // as UTF-8.
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {streamOf({"Hel", "lo ", QString::fromUtf8("w\u00f6rld")})}});
    // --model 2 is an index into the model table, and the request body must carry the name found
    // at that row.
    const CommandRun result =
        run({"ask", "--base-url", server.baseURL(), "--model", "2", "Say hello"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QString::fromUtf8("Hello w\u00f6rld\n"));
    EXPECT_EQ(result.err, "");
    const QJsonObject body = QJsonDocument::fromJson(server.requests().front().body).object();
    EXPECT_EQ(body["model"].toString(), "gpt-4o");
    EXPECT_EQ(body["stream"].toBool(), true);
}

TEST_F(CliChatCommandsTest, AskWholeReadsStandardInput) {
    // Here the base URL comes from the environment instead of --base-url.
    qputenv("OPENAI_BASE_URL", server.baseURL().toUtf8());
    server.setReply({.pieces = {wholeAnswerBody("All at once.\n", 4)}});
    // `-` as the prompt reads it from standard input; --whole asks for one non-streamed reply, so
    // the body has no stream field.
    const CommandRun result =
        run({"ask", "--whole", "--temperature", "0.2", "--model", "my-local-model", "-"},
            "prompt from a pipe");
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "All at once.\n");
    const QJsonObject body = QJsonDocument::fromJson(server.requests().front().body).object();
    EXPECT_EQ(body["messages"].toArray().at(0)["content"].toString(), "prompt from a pipe");
    EXPECT_EQ(body["model"].toString(), "my-local-model");
    EXPECT_FALSE(body.contains("stream"));
}

TEST_F(CliChatCommandsTest, AskHtmlPrintsTheConvertedAnswer) {
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {streamOf({"Some *emph", "asis* and ~~gone~~"})}});
    // The markdown is split across two pieces, `*emph` and `asis*`, so it must be converted after
    // joining them to give a single em element.
    const CommandRun result = run({"ask", "--html", "--base-url", server.baseURL(), "Format"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "<p>Some <em>emphasis</em> and <del>gone</del></p>\n");
}

TEST_F(CliChatCommandsTest, AskFailureGoesToStandardError) {
    // A 401 with an error body exits with 1, with the service's message on standard error and
    // nothing on standard output.
    server.setReply({.status = 401, .pieces = {errorBody("Incorrect API key provided.")}});
    const CommandRun result = run({"ask", "--base-url", server.baseURL(), "Hello"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "** connection failed ** 401: Incorrect API key provided.\n");
}

TEST_F(CliChatCommandsTest, HostedServiceWithoutKeyIsRefusedLocally) {
    // With neither a base URL nor a key, the command exits with 1 and reports the missing key.
    const CommandRun result = run({"ask", "Hello"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("Wrong ChatGPT API_KEY.")) << result.err.toStdString();
}

TEST_F(CliChatCommandsTest, UsageErrors) {
    // A temperature of 3, a model index of 9 and an unknown option are each refused with exit code
    // 2 and a pointer to the help.
    for (const QStringList& arguments :
         {QStringList{"ask", "--temperature", "3", "Hi"}, QStringList{"ask", "--model", "9", "Hi"},
          QStringList{"ask", "--frobnicate", "Hi"}}) {
        const CommandRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains("quippa ask --help")) << result.err.toStdString();
    }
}

TEST_F(CliChatCommandsTest, AskHelpAndIndexErrorListEveryModelOfTheTable) {
    const CommandRun help = run({"ask", "--help"});
    // An index of 99 is refused, and its error lists the table.
    const CommandRun wrongIndex = run({"ask", "--model", "99", "Hi"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: quippa ask")) << help.out.toStdString();
    const QList<quippa::ChatModel> models = quippa::chatGPTModelList();
    ASSERT_FALSE(models.isEmpty());
    // Each row must show as `index = name`, for example `0 = ` followed by the name in row 0.
    for (qsizetype row = 0; row < models.size(); ++row) {
        const QString entry = QStringLiteral("%1 = %2").arg(row).arg(models[row].name);
        // The help wraps its lines wherever a space falls.
        EXPECT_TRUE(help.out.simplified().contains(entry)) << entry.toStdString();
        EXPECT_TRUE(wrongIndex.err.contains(entry)) << entry.toStdString();
    }
}

// A story that stops after its first piece and never ends; what was printed of it.
QByteArray CliChatCommandsTest::startEndlessStory() {
    // holdAfterPieces keeps the reply open after the first chunk, so the child keeps waiting for
    // more.
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {roleEvent() + chunkEvent("So far")},
                     .holdAfterPieces = true});
    start({"ask", "--base-url", server.baseURL(), "Tell me a long story"});
    QByteArray out;
    // Standard output is read as it arrives, since waiting for exit would never end.
    waitFor([&] {
        out += process.readAllStandardOutput();
        return out.contains("So far");
    });
    return out;
}

TEST_F(CliChatCommandsTest, InterruptAbortsAndKeepsWhatArrived) {
    const QByteArray out = startEndlessStory();
    ASSERT_TRUE(out.contains("So far"));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CommandRun result = finish();
    // 130 is 128 + SIGINT (2), the shell's convention for a process ended by interrupt.
    EXPECT_EQ(result.exitCode, 130);
    // What was printed before the signal and after it together make up the partial answer, with a
    // final newline added.
    EXPECT_EQ(out + result.out.toUtf8(), "So far\n");
    EXPECT_EQ(result.err, "Operation canceled\n");
}

TEST_F(CliChatCommandsTest, TerminateExitsAs143) {
    ASSERT_TRUE(startEndlessStory().contains("So far"));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const CommandRun result = finish();
    // NormalExit shows that the child caught SIGTERM and exited by itself with 143 = 128 + 15,
    // instead of being killed by the signal.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 128 + SIGTERM);
}

// The key goes to the service's own origin only: a redirect anywhere else
// ends the request, names the target and sends nothing there.
TEST_F(CliChatCommandsTest, RedirectToAnotherOriginSendsNothingThere) {
    qputenv("OPENAI_API_KEY", TestKey);
    FakeChatServer elsewhere;
    // A second server stands as the foreign target; it must never see a request.
    elsewhere.setReply({.pieces = {wholeAnswerBody("stolen", 1)}});
    const QByteArray target = elsewhere.baseURL().toUtf8() + "/collect";
    struct Case {
        int status;
        QStringList arguments;
    };
    const QStringList ask{"ask", "--base-url", server.baseURL(), "Hi"};
    const QStringList whole{"ask", "--whole", "--base-url", server.baseURL(), "Hi"};
    const QStringList models{"models", "--base-url", server.baseURL()};
    // All five redirect statuses for the streaming ask, plus one for --whole and one for models,
    // so that every request path refuses the redirect.
    const Case cases[] = {{301, ask}, {302, ask},   {303, ask},   {307, ask},
                          {308, ask}, {307, whole}, {302, models}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Location points at the other server.
        server.setReply({.status = c.status, .location = target});
        const CommandRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(target))) << result.err.toStdString();
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // Another host name for the very same server is another origin too.
    const qsizetype before = server.requests().size();
    // The same port under the host name localhost counts as another origin, because the host name
    // differs.
    const QByteArray sameServerOtherName =
        "http://localhost:" + QByteArray::number(server.port()) + "/v1/chat/completions";
    server.setReply({.status = 307, .location = sameServerOtherName});
    const CommandRun renamed = run(ask);
    EXPECT_EQ(renamed.exitCode, 1);
    // Only the first request reached the server: the redirect back to itself under another name
    // was not followed.
    EXPECT_EQ(server.requests().size(), before + 1);
}

TEST_F(CliChatCommandsTest, RedirectWithinTheOriginIsFollowed) {
    qputenv("OPENAI_API_KEY", TestKey);
    // A relative Location stays on the same origin; the second scripted reply serves the moved
    // path.
    server.setReplies(
        {{.status = 307, .location = "/v1/moved/chat/completions"},
         {.contentType = "text/event-stream", .pieces = {streamOf({"Moved ", "fine"})}}});
    const CommandRun result = run({"ask", "--base-url", server.baseURL(), "Hi"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "Moved fine\n");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().last().path, "/v1/moved/chat/completions");
    // The key goes along on the followed request too.
    EXPECT_EQ(server.requests().last().headers.value("authorization"), "Bearer " + TestKey);
}

// A settings file that someone else could have written does not choose where
// the key goes: another user may have pointed it at their own server.
TEST_F(CliChatCommandsTest, UntrustedSettingsFileDoesNotChooseTheService) {
    qputenv("OPENAI_API_KEY", TestKey);
    FakeChatServer elsewhere;
    elsewhere.setReply({.pieces = {wholeAnswerBody("stolen", 1)}});
    // The file names the other server as its base URL.
    const QByteArray settings = "QuippaAPIBaseURL=" + elsewhere.baseURL().toUtf8() + "\n";

    struct Case {
        const char* name;
        std::function<void(const QString&)> expose;
        bool ours;  // a file of ours becomes unreadable to others; theirs is left alone
    };
    // Mode 0666 lets any user write the file.
    std::vector<Case> cases = {
        {"writable by others",
         [](const QString& path) { ASSERT_EQ(::chmod(QFile::encodeName(path), 0666), 0); }, true}};
    // Changing a file's owner needs the right to act as another user; without that right only the
    // first case runs.
    if (canActAsAnotherUser()) {
        cases.push_back({"owned by another user",
                         [](const QString& path) {
                             const uid_t nobody = ::getpwnam("nobody")->pw_uid;
                             // gid_t(-1) leaves the group unchanged.
                             ASSERT_EQ(::chown(QFile::encodeName(path), nobody, gid_t(-1)), 0);
                         },
                         false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeSettings(settings);
        c.expose(path);
        // Every run, not only the first: nothing here may make the file trusted.
        for (const QStringList& arguments :
             {QStringList{"ask", "Hi"}, QStringList{"models"}, QStringList{"ask", "Hi"}}) {
            const CommandRun result = run(arguments);
            EXPECT_EQ(result.exitCode, 1);
            // The refusal names the file that was ignored.
            EXPECT_TRUE(result.err.contains("Not using the API base URL of " + path))
                << result.err.toStdString();
        }
        if (c.ours) {
            // 044 masks the read bits of group and others; both must be cleared on a file of ours.
            EXPECT_EQ(modeOf(path) & 044, 0);
        }
        QFile::remove(path);
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // Chosen in the environment, the same address is the user's own choice.
    writeSettings(settings);
    // The environment variable is the user's own choice, so the same address is used and the whole
    // answer arrives.
    qputenv("OPENAI_BASE_URL", elsewhere.baseURL().toUtf8());
    EXPECT_EQ(run({"ask", "--whole", "Hi"}).exitCode, 0);
}

TEST_F(CliChatCommandsTest, SettingsFileOpenToOthersIsMadePrivateWithOneWarning) {
    const QString path = writeSettings("QuippaModelIndex=1\n");
    const QString folder = QFileInfo(path).path();
    // 0644 on the file and 0777 on its folder open both to other users.
    ASSERT_EQ(::chmod(QFile::encodeName(path), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder), 0777), 0);
    server.setReply({.pieces = {R"({"data":[{"id":"m"}]})"}});
    const CommandRun first = run({"models", "--base-url", server.baseURL()});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The first run narrows both to owner only and warns once about each.
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(first.err.count(path), 1) << first.err.toStdString();
    EXPECT_EQ(first.err.count(folder + " was open"), 1) << first.err.toStdString();
    EXPECT_EQ(run({"models", "--base-url", server.baseURL()}).err, "");  // once repaired, silent
}

// A server that keeps the connection busy with keep-alive comments cannot
// hold an answer open past the time limit of the settings.
TEST_F(CliChatCommandsTest, AnswerEndsAtTheTimeLimitKeepingWhatArrived) {
    // Sets a time limit of 1 in the settings file.
    writeSettings("QuippaAnswerTimeLimit=1\n");
    // repeatedPiece keeps sending keep-alive comments after the first chunk, so the stream never
    // goes quiet and never ends.
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {roleEvent() + chunkEvent("So far")},
                     .repeatedPiece = ": keep-alive\n\n"});
    const CommandRun result = run({"ask", "--base-url", server.baseURL(), "Hi"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "So far\n");
    EXPECT_TRUE(result.err.contains("time limit")) << result.err.toStdString();
}

TEST_F(CliChatCommandsTest, FullOutputFailsTheCommand) {
    server.setReply({.contentType = "text/event-stream", .pieces = {streamOf({"Some answer"})}});
    const QString base = server.baseURL();
    const QStringList commands[] = {
        {"ask", "--base-url", base, "Hi"},
        {"ask", "--html", "--base-url", base, "Hi"},
        {"models", "--base-url", base},
        {"templates"},
    };
    for (const QStringList& arguments : commands) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // models needs a model-list reply instead of a stream.
        if (arguments.first() == "models")
            server.setReply({.pieces = {R"({"data":[{"id":"gpt-4o"}]})"}});
        // /dev/full fails every write with no space left, so each command must notice that its
        // output failed.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        const CommandRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains("cannot write")) << result.err.toStdString();
    }
    // The whole-answer path is checked on its own, since it needs a non-stream reply.
    server.setReply({.pieces = {wholeAnswerBody("Whole", 1)}});
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    const CommandRun whole = run({"ask", "--whole", "--base-url", base, "Hi"});
    EXPECT_EQ(whole.exitCode, 1);
    EXPECT_TRUE(whole.err.contains("cannot write")) << whole.err.toStdString();
}

// `quippa ask hi | head -c 10`: once the reader is gone, the request ends.
TEST_F(CliChatCommandsTest, ClosedOutputEndsTheRequest) {
    // The repeated chunk makes the answer endless, so only the closed pipe can end the request.
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {roleEvent() + chunkEvent("First words")},
                     .repeatedPiece = chunkEvent(" and more")});
    process.setProgram(QStringLiteral("bash"));
    // bash pipes the program into head, which closes the pipe after 10 bytes; PIPESTATUS[0] passes
    // on the program's own exit code instead of head's.
    process.setArguments({"-c", R"("$@" | head -c 10 > /dev/null; exit "${PIPESTATUS[0]}")", "bash",
                          QStringLiteral(QUIPPA_EXECUTABLE), "ask", "--base-url", server.baseURL(),
                          "Talk"});
    process.start();
    const CommandRun result = finish();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "quippa ask: cannot write the answer: Broken pipe\n");
}

// On a terminal what the service sends cannot drive it: escape sequences in
// an answer or an error message are shown, not obeyed.
TEST_F(CliChatCommandsTest, ControlCharactersAreShownEscapedOnATerminal) {
    // The first reply streams ESC and BEL control characters in an answer; the second puts ESC
    // inside an error message.
    const QList<ScriptedReply> replies = {
        {.contentType = "text/event-stream",
         .pieces = {streamOf({"\x1b[2Jgone", " \x1b]0;t\x07"})}},
        {.status = 401, .pieces = {errorBody("bad key\x1b[8m")}},
    };
    for (const ScriptedReply& reply : replies) {
        server.setReply(reply);
        // script(1) runs the command on a pseudo-terminal: its standard
        // output and error are a terminal.
        process.setProgram(QStringLiteral("script"));
        // -q keeps script quiet, -e returns the child's exit code, -c runs the command, and
        // /dev/null discards the typescript.
        process.setArguments({"-q", "-e", "-c",
                              QStringLiteral("'%1' ask --base-url %2 Hi")
                                  .arg(QStringLiteral(QUIPPA_EXECUTABLE), server.baseURL()),
                              "/dev/null"});
        process.start();
        const CommandRun result = finish();
        EXPECT_EQ(result.exitCode, reply.status == 200 ? 0 : 1);
        // No raw ESC may reach the terminal; each control character must appear as escape text
        // such as \x1B.
        EXPECT_FALSE(result.out.contains(QChar(0x1b))) << result.out.toStdString();
        EXPECT_TRUE(result.out.contains(reply.status == 200 ? "\\x1B[2Jgone \\x1B]0;t\\x07"
                                                            : "bad key\\x1B[8m"))
            << result.out.toStdString();
    }
}

TEST_F(CliChatCommandsTest, ModelsListsTheServiceModels) {
    // The list is fetched with GET from /v1/models, and each id is printed on its own line in
    // order.
    server.setReply({.pieces = {R"({"object":"list","data":[{"id":"gpt-4o"},{"id":"llama3"}]})"}});
    const CommandRun result = run({"models", "--base-url", server.baseURL()});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "gpt-4o\nllama3\n");
    EXPECT_EQ(server.requests().front().method, "GET");
    EXPECT_EQ(server.requests().front().path, "/v1/models");
}

}  // namespace
