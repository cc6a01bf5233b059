// Hands text to the real program as `quippa --service` does: the text must
// land on the clipboard, the template menu must pop up at the pointer, and the
// template chosen there must send its prompt, filled with that text, to a
// local chat service.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "library/library.h"
#include "support/fake_chat_server.h"
#include "support/process_run.h"
#include "translate_templates.h"

using namespace quippa;

namespace {

class ServiceEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        server.setReply({200, "text/event-stream", {test::streamOf({"done"})}});

        // The test's own private folders (from the test main) are Quippa's too.
        ASSERT_TRUE(Library().saveTemplateArray(test::plainAndTranslateTemplates()));

        environment.insert("OPENAI_BASE_URL", server.baseURL());
        environment.insert("OPENAI_API_KEY", "sk-test-0123456789abcdef");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        // Each test its own, so a socket left by the last test's Quippa is
        // not taken for the new one listening.
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder.path());
    }
    void TearDown() override {
        for (QProcess* process : {&quippa, &selectionOwner}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(5000)) process->kill();
            process->waitForFinished();
        }
    }

    // The first start; it listens for others once its socket is there.
    void startQuippa(const QStringList& arguments, const QByteArray& input) {
        quippa.setProcessEnvironment(environment);
        quippa.setProcessChannelMode(QProcess::ForwardedChannels);
        quippa.start(QUIPPA_EXECUTABLE, arguments);
        ASSERT_TRUE(quippa.waitForStarted());
        quippa.write(input);
        quippa.closeWriteChannel();
        ASSERT_TRUE(eventually([&] {
            return !QDir(runtimeFolder.path())
                        .entryList({"quippa-*.socket"}, QDir::System)
                        .isEmpty();
        })) << "Quippa never listened for other starts";
    }

    static QByteArray clipboardText() {
        return runWhileServing("xclip", {"-selection", "clipboard", "-o"}).output;
    }

    // Whether one of Quippa's windows on the screen is a pop-up menu: placed
    // on the screen by Quippa itself, not by a window manager nor (as the
    // tray icon) inside a tray.
    static bool popUpMenuShown() {
        const QByteArray windows =
            runWhileServing("xdotool", {"search", "--onlyvisible", "--classname", "quippa"}).output;
        for (const QByteArray& window : windows.split('\n')) {
            if (window.isEmpty()) continue;
            const QString info = QString::fromUtf8(
                runWhileServing("xwininfo", {"-children", "-stats", "-id", window}).output);
            if (info.contains("Override Redirect State: yes") &&
                info.contains(QRegularExpression("Parent window id: \\S+ \\(the root window\\)")))
                return true;
        }
        return false;
    }

    QStringList sentPrompts() const {
        QStringList prompts;
        for (const test::RecordedRequest& request : server.requests())
            for (const QJsonValue& message :
                 QJsonDocument::fromJson(request.body).object()["messages"].toArray())
                if (message["role"] == "user") prompts << message["content"].toString();
        return prompts;
    }

    test::FakeChatServer server;
    QTemporaryDir runtimeFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess quippa;
    QProcess selectionOwner;
};

}  // namespace

TEST_F(ServiceEndToEndTest, PipedTextGoesOnTheClipboardAndTheChosenTemplateRunsOnIt) {
    startQuippa({}, {});
    const QByteArray text = "the piped words \xc3\xa9";
    EXPECT_EQ(runWhileServing(QUIPPA_EXECUTABLE, {"--service"}, environment, text).exitCode, 0);
    EXPECT_TRUE(eventually([&] { return clipboardText() == text; })) << clipboardText().data();
    ASSERT_TRUE(eventually(popUpMenuShown)) << "no template menu popped up";

    runWhileServing("xdotool", {"key", "Down", "Down", "Return"});  // the second template
    ASSERT_TRUE(eventually([&] { return !server.requests().isEmpty(); })) << "nothing was sent";
    EXPECT_EQ(sentPrompts(), QStringList{QString::fromUtf8("Translate " + text + " now")});
    EXPECT_EQ(clipboardText(), text);
}

TEST_F(ServiceEndToEndTest, WithoutARunningQuippaTheServiceStartsOne) {
    startQuippa({"--service"}, "words for a first start");
    EXPECT_TRUE(eventually([&] { return clipboardText() == "words for a first start"; }));
    ASSERT_TRUE(eventually(popUpMenuShown)) << "no template menu popped up";

    // Closing the menu runs nothing, and Quippa keeps running.
    runWhileServing("xdotool", {"key", "Escape"});
    EXPECT_TRUE(eventually([] { return !popUpMenuShown(); }));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(quippa.state(), QProcess::Running);
}

// Started from a desktop menu, its input is the null device: the text
// highlighted in another application is meant.
TEST_F(ServiceEndToEndTest, WithoutInputThePrimarySelectionIsTaken) {
    startQuippa({}, {});
    selectionOwner.start("xclip", {"-quiet", "-selection", "primary"});
    ASSERT_TRUE(selectionOwner.waitForStarted());
    selectionOwner.write("highlighted words");
    selectionOwner.closeWriteChannel();
    ASSERT_TRUE(eventually([] {
        return runWhileServing("xclip", {"-selection", "primary", "-o"}).output ==
               "highlighted words";
    }));

    EXPECT_EQ(runWhileServing(QUIPPA_EXECUTABLE, {"--service"}, environment).exitCode, 0);
    EXPECT_TRUE(eventually([&] { return clipboardText() == "highlighted words"; }));
    EXPECT_TRUE(eventually(popUpMenuShown)) << "no template menu popped up";
}
