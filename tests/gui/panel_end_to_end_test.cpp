// Drives the real program in an X session as a user would: opens the panel
// with a second start, types a prompt, sends it to a local chat-completions
// server and copies the rendered answer back out of the panel.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/fake_chat_server.h"
#include "support/process_run.h"

using namespace quippa;

namespace {

constexpr char Answer[] =
    "# Shopping plan\n\n"
    "- apples\n"
    "- pears\n\n"
    "```python\nprint(\"a < b\")\n```\n\n"
    "| Item | Count |\n"
    "|:-----|------:|\n"
    "| apples | 3 |\n";

// A private home for one run of the real program, with its answers from a local server.
class PanelEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
        for (const char* folder : {"config", "data", "run"}) QDir(home.path()).mkpath(folder);
        QFile::setPermissions(home.filePath("run"), QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        environment.insert("OPENAI_BASE_URL", server.baseURL());
        environment.remove("OPENAI_API_KEY");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }

    void TearDown() override {
        if (quippa.state() == QProcess::NotRunning) return;
        quippa.terminate();
        if (!quippa.waitForFinished(5000)) quippa.kill();
        quippa.waitForFinished();
    }

    // Starts the program and, through a second start, brings its panel forward;
    // the panel's window, or empty (with a failure) when it did not appear.
    QByteArray startAndShowPanel() {
        quippa.setProcessEnvironment(environment);
        quippa.start(QUIPPA_EXECUTABLE, {});
        if (!quippa.waitForStarted()) {
            ADD_FAILURE() << "quippa did not start";
            return {};
        }
        // Once the first start listens, a second one brings its panel forward.
        if (!eventually([&] {
                return !QDir(home.filePath("run"))
                            .entryList({"quippa-*.socket"}, QDir::System)
                            .isEmpty();
            })) {
            ADD_FAILURE() << "the first start never listened for others";
            return {};
        }
        if (!eventually([&] {
                return runWhileServing(QUIPPA_EXECUTABLE, {"--show"}, environment).exitCode == 0;
            })) {
            ADD_FAILURE() << "the second start failed";
            return {};
        }
        QByteArray window;
        if (!eventually([&] {
                window = runWhileServing("xdotool", {"search", "--onlyvisible", "--name", "^gpt-"})
                             .output.trimmed();
                return !window.isEmpty();
            })) {
            ADD_FAILURE() << "the panel did not appear";
            return {};
        }
        return window.split('\n').first();
    }

    // Types the prompt into the panel and sends it with Ctrl+Return.
    void send(const QByteArray& window, const QString& prompt) {
        runWhileServing("xdotool", {"windowfocus", "--sync", window});
        runWhileServing("xdotool", {"type", "--delay", "10", prompt});
        runWhileServing("xdotool", {"key", "ctrl+Return"});
    }

    // The text of the library's history file, or empty while there is none.
    QString historyText() const {
        QDirIterator files(home.filePath("data"), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.fileName().contains("history", Qt::CaseInsensitive) &&
                file.open(QIODevice::ReadOnly))
                return QString::fromUtf8(file.readAll());
        }
        return {};
    }

    test::FakeChatServer server;
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess quippa;
};

}  // namespace

TEST_F(PanelEndToEnd, AStreamedAnswerArrivesRenderedInThePanel) {
    QStringList pieces;
    const QString answer = QString::fromUtf8(Answer);
    for (qsizetype i = 0; i < answer.size(); i += 5) pieces << answer.mid(i, 5);
    server.setReply({200, "text/event-stream", {test::streamOf(pieces)}});

    quippa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QByteArray window = startAndShowPanel();
    ASSERT_FALSE(window.isEmpty());
    send(window, "Plan my shopping");
    ASSERT_TRUE(eventually([&] { return !server.requests().isEmpty(); })) << "nothing was sent";
    EXPECT_TRUE(server.requests().first().body.contains("Plan my shopping"));

    // Select the rendered page and copy it, as a user would, then read the clipboard's HTML.
    const QByteArray geometry = runWhileServing("xdotool", {"getwindowgeometry", window}).output;
    const QRegularExpressionMatch size =
        QRegularExpression("Geometry: (\\d+)x(\\d+)").match(QString::fromUtf8(geometry));
    ASSERT_TRUE(size.hasMatch()) << geometry.toStdString();
    const QString x = QString::number(size.captured(1).toInt() / 2);
    const QString y = QString::number(size.captured(2).toInt() * 2 / 3);
    QString copied;
    const bool rendered = eventually([&] {
        runWhileServing("xdotool", {"mousemove", "--window", window, x, y, "click", "1"});
        runWhileServing("xdotool", {"key", "ctrl+a", "ctrl+c"});
        copied = QString::fromUtf8(
            runWhileServing("xclip", {"-selection", "clipboard", "-o", "-t", "text/html"}).output);
        return copied.contains("<table") && copied.contains("<pre");
    });
    ASSERT_TRUE(rendered) << copied.toStdString();
    EXPECT_TRUE(copied.contains("Shopping plan"));
    EXPECT_TRUE(copied.contains("<h1"));
    EXPECT_TRUE(copied.contains("<li"));
    EXPECT_TRUE(copied.contains("a &lt; b"));
    EXPECT_TRUE(copied.contains("<td"));
}

// The answer view's web page must be gone before the web engine's profile: a
// quit after the panel has shown an answer ends cleanly, its files whole.
TEST_F(PanelEndToEnd, QuitAfterAnAnswerEndsCleanly) {
    server.setReply({200, "text/event-stream", {test::streamOf({"All ", "done ", "here."})}});
    const QByteArray window = startAndShowPanel();
    ASSERT_FALSE(window.isEmpty());
    send(window, "Quit after this");
    ASSERT_TRUE(eventually([&] { return historyText().contains("All done here."); }))
        << "the answer never reached the history";

    const ProcessResult quit = runWhileServing(QUIPPA_EXECUTABLE, {"--quit"}, environment);
    EXPECT_EQ(quit.exitCode, 0) << "quippa --quit failed";
    ASSERT_TRUE(eventually([&] { return quippa.state() == QProcess::NotRunning; }, 15000))
        << "quippa --quit did not end Quippa";
    const QString errors = QString::fromUtf8(quippa.readAllStandardError());
    EXPECT_EQ(quippa.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(quippa.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("WebEnginePage still not deleted")) << errors.toStdString();

    const QString history = historyText();
    EXPECT_TRUE(history.contains("Quit after this"));
    EXPECT_TRUE(history.trimmed().endsWith("</plist>")) << history.toStdString();

    // With none running, --quit says so.
    EXPECT_EQ(runWhileServing(QUIPPA_EXECUTABLE, {"--quit"}, environment).exitCode, 1);
}
