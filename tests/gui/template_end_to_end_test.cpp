// Runs templates in the real program as a user would: text selected in
// another application, then the template's own shortcut or
// `quippa --template N`; the filled prompt must reach a local chat service.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/shortcut_record.h"
#include "library/library.h"
#include "support/fake_chat_server.h"
#include "support/process_run.h"
#include "translate_templates.h"

using namespace quippa;

namespace {

constexpr int WaitMs = 30000;

class TemplateEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        server.setReply({200, "text/event-stream", {test::streamOf({"done"})}});

        // The test's own private folders (from the test main) are Quippa's too.
        QList<TemplateRecord> templates = test::plainAndTranslateTemplates();
        TemplateRecord& translate = templates[1];
        translate.keyEquivalent = QStringLiteral("j");
        translate.keyCode = ShortcutRecord::storedKeyCode(Qt::Key_J);
        translate.modifiers = qint64(modifier::Command | modifier::Option);  // Ctrl+Alt
        ASSERT_TRUE(Library().saveTemplateArray(templates));

        environment.insert("OPENAI_BASE_URL", server.baseURL());
        environment.insert("OPENAI_API_KEY", "sk-test-0123456789abcdef");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).mkpath(".");
    }
    void TearDown() override {
        if (quippa.state() != QProcess::NotRunning) {
            quippa.terminate();
            if (!quippa.waitForFinished(5000)) quippa.kill();
        }
        if (editor.state() != QProcess::NotRunning) {
            editor.kill();
            editor.waitForFinished(3000);
        }
    }

    // The other application, with its text all selected and focused.
    void openEditor(const QString& text) {
        editor.start(QStringLiteral(QUIPPA_TEST_EDITOR), {text, folder.filePath("editor.txt")});
        ASSERT_TRUE(editor.waitForReadyRead(WaitMs)) << "the editor did not start";
        const QByteArray window = editor.readLine().trimmed();
        runWhileServing("xdotool", {"windowactivate", "--sync", window});
        runWhileServing("xdotool", {"windowfocus", "--sync", window});
    }

    void startQuippa(const QStringList& arguments = {}) {
        quippa.setProcessEnvironment(environment);
        quippa.setProcessChannelMode(QProcess::ForwardedChannels);
        quippa.start(QUIPPA_EXECUTABLE, arguments);
        ASSERT_TRUE(quippa.waitForStarted());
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
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess editor;
    QProcess quippa;
};

}  // namespace

TEST_F(TemplateEndToEndTest, TheTemplatesShortcutSendsTheSelectionInPlaceOfThePlaceholder) {
    startQuippa();
    openEditor(QStringLiteral("the selected words"));
    ASSERT_TRUE(eventually([&] {
        runWhileServing("xdotool", {"key", "ctrl+alt+j"});
        return eventually([&] { return !server.requests().isEmpty(); }, 5000);
    })) << "the shortcut sent nothing";
    // Presses before Quippa took its grabs went to the editor; each later one sends.
    for (const QString& prompt : sentPrompts())
        EXPECT_EQ(prompt, "Translate the selected words now");
}

TEST_F(TemplateEndToEndTest, QuippaTemplateRunsTheTemplateOfThatNumber) {
    openEditor(QStringLiteral("words from the command"));
    startQuippa({"--template", "2"});
    ASSERT_TRUE(eventually([&] { return !server.requests().isEmpty(); })) << "nothing was sent";
    EXPECT_EQ(sentPrompts(), QStringList{"Translate words from the command now"});

    // A number beyond the list is refused before anything runs.
    EXPECT_EQ(runWhileServing(QUIPPA_EXECUTABLE, {"--template", "3"}, environment).exitCode, 2);
}
