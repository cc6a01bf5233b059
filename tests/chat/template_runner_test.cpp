/*
 * Tests TemplateRunner, which fills the prompt editor from a template, may capture the selection
 * of another window, and may send the prompt to an in-process fake chat server. LoggingEditor
 * records each editor call as a string, so the tests check the exact order of steps; its
 * insertSelection puts the captured text at the selection placeholder, or appends it when there is
 * none. The fixture points the API base URL at the fake server and gives the runner a
 * SelectionCapture over a fake desktop and clipboard. It also seeds one earlier exchange into the
 * context, so the tests can see whether a run cleared it.
 */
#include "chat/template_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "chat/chat_session.h"
#include "chat_client_probe.h"
#include "core/settings.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_desktop.h"
#include "platform/front_application.h"
#include "platform/selection_capture.h"
#include "platform/selection_placeholder.h"
#include "support/fake_chat_server.h"

using namespace quippa;
using namespace quippa::test;

namespace {

// The panel as plain text, logging each step the runner takes.
class LoggingEditor : public PromptEditor {
public:
    void orderFront() override { log << "front"; }
    void replacePrompt(const QString& text) override {
        prompt = text;
        log << "prompt:" + text;
    }
    void insertSelection(const QString& captured) override {
        const auto placeholder = findSelectionPlaceholder(prompt);
        if (placeholder)
            prompt.replace(placeholder->position, placeholder->length, captured);
        else
            prompt += captured;
        log << "insert:" + captured;
    }
    QString promptText() const override { return prompt; }
    int temperatureSegment() const override { return 1; }
    void setPromptInfo(const QString& text) override { log << "prompt-info:" + text; }
    void setResponseInfo(const QString& text) override { log << "response-info:" + text; }
    void activate() override { log << "activate"; }

    QString prompt;
    QStringList log;
};

// The window that userSelected opens on the fake desktop, holding the text to capture.
const WindowInfo editorWindow{11, QStringLiteral("Mousepad"), 4242};

class TemplateRunnerTest : public testing::Test {
protected:
    TemplateRunnerTest() {
        // Unset so that only the settings URL below, which points at the fake server, is in play.
        qunsetenv("OPENAI_BASE_URL");
        qputenv("OPENAI_API_KEY", "sk-test-0123456789abcdef");
        Settings().setString(keys::APIBaseURL, server.baseURL() + "/");
        runner.setSelectionCapture(&capture);
        // A short copy timeout keeps the failed-capture test from waiting long on a window that
        // never copies.
        capture.setCopyTimeout(200);
        // One earlier exchange gives the context two messages, so a test can tell whether a run
        // cleared it.
        session.client().context().appendHistory("earlier", "answer");
    }
    ~TemplateRunnerTest() override {
        Settings().removeObjectForKey(keys::APIBaseURL);
        qunsetenv("OPENAI_API_KEY");
    }

    void userSelected(const QString& text, FakeDesktop::CopyBehaviour behaviour) {
        desktop.openWindow(editorWindow, text, behaviour);
    }
    // Parses each recorded request body and collects the content of every user-role message, in
    // request order.
    QStringList sentUserMessages() const {
        QStringList messages;
        for (const RecordedRequest& request : server.requests())
            for (const QJsonValue& message :
                 QJsonDocument::fromJson(request.body).object()["messages"].toArray())
                if (message["role"] == "user") messages << message["content"].toString();
        return messages;
    }

    // Each member takes references to the ones declared before it, and members are built in
    // declaration order, so this order must stay.
    FakeChatServer server;
    FakeClipboard clipboard;
    FakeDesktop desktop{clipboard};
    FrontApplication front{desktop};
    SelectionCapture capture{desktop, clipboard, front};
    ChatSession session;
    ChatClientProbe client{session.client()};
    LoggingEditor editor;
    TemplateRunner runner{session, editor};
};

}  // namespace

TEST_F(TemplateRunnerTest, AllThreeFlagsRunInTheirOrderAndSendTheFilledPlaceholder) {
    server.setReply({.contentType = "text/event-stream", .pieces = {streamOf({"ok"})}});
    userSelected("the selected text", FakeDesktop::CopyBehaviour::Immediately);
    runner.execTemplate({"Translate <<selection>> now", true, true, true});

    // The expected order: bring the panel to the front, write the template, insert the capture at
    // the placeholder, clear both info lines, then activate.
    EXPECT_EQ(editor.log, (QStringList{"front", "prompt:Translate <<selection>> now",
                                       "insert:the selected text",
                                       "response-info:", "prompt-info:", "activate"}));
    ASSERT_TRUE(client.waitForEnd());
    // The context was emptied before the send: only the new prompt went.
    EXPECT_EQ(sentUserMessages(), QStringList{"Translate the selected text now"});
}

TEST_F(TemplateRunnerTest, TextHandedOverStandsForTheCaptureAndLeavesTheOtherWindowAlone) {
    server.setReply({.contentType = "text/event-stream", .pieces = {streamOf({"ok"})}});
    userSelected("what the other window holds", FakeDesktop::CopyBehaviour::Immediately);
    // The handed-over text fills the placeholder, so no key chord is sent to the other window.
    runner.execTemplate({"Translate <<selection>> now", false, true, true}, "the piped text");
    EXPECT_EQ(editor.prompt, "Translate the piped text now");
    EXPECT_TRUE(desktop.sentChords().isEmpty());
    ASSERT_TRUE(client.waitForEnd());
    EXPECT_EQ(sentUserMessages().last(), "Translate the piped text now");

    // A template that captures nothing takes nothing of it.
    runner.execTemplate({"Just this", false, false, false}, "the piped text");
    EXPECT_EQ(editor.prompt, "Just this");
}

TEST_F(TemplateRunnerTest, TextOnlyFromThePopupIgnoresTheFlags) {
    userSelected("ignored", FakeDesktop::CopyBehaviour::Immediately);
    // From the popup, with true, the runner only writes the template: nothing is captured, the
    // context keeps its two messages, and no request is made.
    runner.runFromPopup({"Summarise <<selection>>", true, true, true}, true);
    EXPECT_EQ(editor.log,
              (QStringList{"prompt:Summarise <<selection>>", "response-info:", "prompt-info:"}));
    EXPECT_EQ(session.client().context().messages().size(), 2);
    EXPECT_TRUE(desktop.sentChords().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TemplateRunnerTest, AFailedCaptureIsShownNeverInsertedNorSent) {
    userSelected("unreachable", FakeDesktop::CopyBehaviour::Never);
    runner.execTemplate({"Translate <<selection>> now", false, true, true});
    // On failure the failure text goes only to the prompt info and is never put into the prompt.
    EXPECT_FALSE(editor.log.contains("insert:" + TemplateRunner::failedCopyText()));
    EXPECT_EQ(editor.prompt, "Translate <<selection>> now");
    EXPECT_EQ(editor.log.last(2),
              (QStringList{"prompt-info:" + TemplateRunner::failedCopyText(), "activate"}));
    // Lets any queued send run, so an empty request list means that none was made.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());

    editor.log.clear();
    // A manual copy fails the same way, returns false and shows the same text.
    EXPECT_FALSE(runner.copySelectionClicked());
    EXPECT_EQ(editor.log,
              (QStringList{"prompt-info:" + TemplateRunner::failedCopyText(), "activate"}));
}

TEST_F(TemplateRunnerTest, WithoutACaptureServiceNothingIsInserted) {
    // A runner with no SelectionCapture set cannot copy at all.
    TemplateRunner bare(session, editor);
    EXPECT_FALSE(bare.copySelectionClicked());
    EXPECT_FALSE(editor.log.join('\n').contains("insert:"));
}
