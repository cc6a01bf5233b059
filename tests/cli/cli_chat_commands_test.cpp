// `quippa ask` and `quippa models` run as a user runs them, against a local
// chat-completions server inside this test process.
#include <signal.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "chat/model_table.h"
#include "support/fake_chat_server.h"

using namespace quippa::test;

namespace {

struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliChatCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        qunsetenv("OPENAI_BASE_URL");
        qunsetenv("OPENAI_API_KEY");
    }

    // Starts quippa; the event loop keeps running so that the server answers.
    void start(const QStringList& arguments, const QByteArray& input = {}) {
        process.setProgram(QStringLiteral(QUIPPA_EXECUTABLE));
        process.setArguments(arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
        if (!input.isNull()) process.write(input);
        process.closeWriteChannel();
    }

    bool waitFor(const std::function<bool()>& condition) {
        QDeadlineTimer limit(std::chrono::seconds(20));
        while (!condition() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return condition();
    }

    CommandRun finish() {
        EXPECT_TRUE(waitFor([this] { return process.state() == QProcess::NotRunning; }));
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

TEST_F(CliChatCommandsTest, AskStreamsTheAnswer) {
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {streamOf({"Hel", "lo ", QString::fromUtf8("w\u00f6rld")})}});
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
    qputenv("OPENAI_BASE_URL", server.baseURL().toUtf8());
    server.setReply({.pieces = {wholeAnswerBody("All at once.\n", 4)}});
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
    const CommandRun result = run({"ask", "--html", "--base-url", server.baseURL(), "Format"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "<p>Some <em>emphasis</em> and <del>gone</del></p>\n");
}

TEST_F(CliChatCommandsTest, AskFailureGoesToStandardError) {
    server.setReply({.status = 401, .pieces = {errorBody("Incorrect API key provided.")}});
    const CommandRun result = run({"ask", "--base-url", server.baseURL(), "Hello"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "** connection failed ** 401: Incorrect API key provided.\n");
}

TEST_F(CliChatCommandsTest, HostedServiceWithoutKeyIsRefusedLocally) {
    const CommandRun result = run({"ask", "Hello"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("Wrong ChatGPT API_KEY.")) << result.err.toStdString();
}

TEST_F(CliChatCommandsTest, UsageErrors) {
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
    const CommandRun wrongIndex = run({"ask", "--model", "99", "Hi"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: quippa ask")) << help.out.toStdString();
    const QList<quippa::ChatModel> models = quippa::chatGPTModelList();
    ASSERT_FALSE(models.isEmpty());
    for (qsizetype row = 0; row < models.size(); ++row) {
        const QString entry = QStringLiteral("%1 = %2").arg(row).arg(models[row].name);
        // The help wraps its lines wherever a space falls.
        EXPECT_TRUE(help.out.simplified().contains(entry)) << entry.toStdString();
        EXPECT_TRUE(wrongIndex.err.contains(entry)) << entry.toStdString();
    }
}

TEST_F(CliChatCommandsTest, InterruptAbortsAndKeepsWhatArrived) {
    server.setReply({.contentType = "text/event-stream",
                     .pieces = {roleEvent() + chunkEvent("So far")},
                     .holdAfterPieces = true});
    start({"ask", "--base-url", server.baseURL(), "Tell me a long story"});
    QByteArray out;
    ASSERT_TRUE(waitFor([&] {
        out += process.readAllStandardOutput();
        return out.contains("So far");
    }));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CommandRun result = finish();
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(out + result.out.toUtf8(), "So far\n");
    EXPECT_EQ(result.err, "Operation canceled\n");
}

TEST_F(CliChatCommandsTest, ModelsListsTheServiceModels) {
    server.setReply({.pieces = {R"({"object":"list","data":[{"id":"gpt-4o"},{"id":"llama3"}]})"}});
    const CommandRun result = run({"models", "--base-url", server.baseURL()});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "gpt-4o\nllama3\n");
    EXPECT_EQ(server.requests().front().method, "GET");
    EXPECT_EQ(server.requests().front().path, "/v1/models");
}

}  // namespace
