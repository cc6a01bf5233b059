/*
 * Tests FrontApplication, SelectionCapture and PasteBack against a FakeDesktop and a
 * FakeClipboard. A source window opens first and Quippa's panel after it, so FrontApplication must
 * skip Quippa's own window and keep the one before it. SelectionCapture then reads the primary
 * selection, or sends that window a copy chord and puts the user's clipboard back. PasteBack
 * places the answer's formats on the clipboard and sends a paste chord to the remembered window.
 * Assertions check the text returned, the chords sent and the clipboard's contents afterwards.
 */
#include "platform/selection_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_desktop.h"
#include "platform/front_application.h"
#include "platform/paste_back.h"

using namespace quippa;

namespace {

using Copy = FakeDesktop::CopyBehaviour;

// The third field is a process id; the panel below uses this process's own.
const WindowInfo editor{11, QStringLiteral("Mousepad"), 4242};
const WindowInfo terminal{12, QStringLiteral("XTerm"), 4343};

class SelectionCaptureTest : public testing::Test {
protected:
    // Every test starts with this clipboard text, so it can check that the text is restored.
    SelectionCaptureTest() { clipboard.setText(QStringLiteral("the user's own clipboard")); }

    // The user works in `window`, then comes to Quippa's panel.
    void cameFrom(const WindowInfo& window, const QString& selection, Copy behaviour,
                  int delayMs = 0) {
        desktop.openWindow(window, selection, behaviour, delayMs);
        desktop.openWindow(quippaPanel, QString());
    }

    // The panel carries this process's pid, so FrontApplication can recognise it as Quippa's.
    const WindowInfo quippaPanel{99, QStringLiteral("Quippa"), QCoreApplication::applicationPid()};
    FakeClipboard clipboard;
    FakeDesktop desktop{clipboard};
    FrontApplication front{desktop};
    SelectionCapture capture{desktop, clipboard, front};
};

}  // namespace

TEST_F(SelectionCaptureTest, QuippaItselfNeverBecomesTheFrontApplication) {
    cameFrom(editor, "x", Copy::Immediately);
    EXPECT_EQ(front.frontAppName(), "Mousepad");
    // Also not by name alone, nor an unnamed window.
    desktop.openWindow({5, QStringLiteral("quippa"), 1}, QString());
    desktop.openWindow({6, QString(), 2}, QString());
    EXPECT_EQ(front.frontWindow(), editor);
    desktop.openWindow(terminal, QString());
    EXPECT_EQ(front.frontAppName(), "XTerm");
}

TEST_F(SelectionCaptureTest, CapturesTheSelectionAndGivesTheClipboardBack) {
    cameFrom(editor, QStringLiteral("selected words"), Copy::Immediately);
    EXPECT_EQ(capture.getSelectedText(), "selected words");
    EXPECT_EQ(desktop.activeWindow(), editor);  // Ctrl+C went to the editor
    // Exactly one copy chord was sent, and it was the plain Ctrl+c.
    EXPECT_EQ(desktop.sentChords(), QStringList{"Ctrl+c"});
    EXPECT_EQ(clipboard.text(), "the user's own clipboard");
}

TEST_F(SelectionCaptureTest, WaitsForASlowApplication) {
    // The copy arrives 200 ms late and still succeeds, so the default copy timeout is longer than
    // that.
    cameFrom(editor, QStringLiteral("late but here"), Copy::AfterDelay, 200);
    EXPECT_EQ(capture.getSelectedText(), "late but here");
    EXPECT_EQ(clipboard.text(), "the user's own clipboard");
}

TEST_F(SelectionCaptureTest, FailuresGiveTheFailureTextAndKeepTheClipboard) {
    const struct {
        const char* name;
        Copy behaviour;
        bool closeWindow;
    } cases[] = {
        {"nothing selected, nothing copied", Copy::Never, false},
        {"an image instead of text", Copy::NonText, false},
        {"an empty selection", Copy::Immediately, false},
        {"the window closed meanwhile", Copy::Immediately, true},
    };
    for (const auto& c : cases) {
        // Each case gets fresh fakes. The 100 ms timeout keeps the case where nothing is ever
        // copied short.
        FakeClipboard clipboard;
        clipboard.setText(QStringLiteral("kept"));
        FakeDesktop desktop(clipboard);
        FrontApplication front(desktop);
        SelectionCapture capture(desktop, clipboard, front);
        capture.setCopyTimeout(100);
        desktop.openWindow(editor, QString(), c.behaviour);
        desktop.openWindow(quippaPanel, QString());
        if (c.closeWindow) desktop.closeWindow(editor.id);

        EXPECT_EQ(capture.getSelectedText(), "*** Failed to Copy Selection ***") << c.name;
        EXPECT_EQ(clipboard.text(), "kept") << c.name;
    }
}

TEST_F(SelectionCaptureTest, NoApplicationYetFails) {
    // With no window opened before the panel, nothing is sent and the failure text comes back.
    EXPECT_EQ(capture.getSelectedText(), SelectionCapture::failedCopyText());
    EXPECT_TRUE(desktop.sentChords().isEmpty());
}

TEST_F(SelectionCaptureTest, UnreadableClipboardOwnerStillGivesTheSelection) {
    // When the clipboard's owner does not answer, nothing can be saved beforehand, so the
    // clipboard ends up empty instead of restored.
    clipboard.setUnresponsive(true);
    cameFrom(editor, QStringLiteral("fresh"), Copy::Immediately);
    EXPECT_EQ(capture.getSelectedText(), "fresh");
    EXPECT_TRUE(clipboard.contents().isEmpty());  // nothing readable was there before
}

TEST_F(SelectionCaptureTest, PasteBackPutsMarkdownHtmlAndRtfThenPastesIntoTheRememberedWindow) {
    cameFrom(editor, QString(), Copy::Immediately);
    PasteBack paste(desktop, clipboard, front);
    // An empty failure means success. The Markdown goes in as plain text alongside the HTML and
    // RTF, and it is pasted into the editor.
    ASSERT_EQ(paste
                  .pasteToSelection("**bold**", "<p><strong>bold</strong></p>",
                                    "{\\rtf1 {\\b bold}}", false)
                  .failure,
              "");
    EXPECT_EQ(desktop.pastedInto(editor.id), QStringList{"**bold**"});
    EXPECT_EQ(clipboard.contents().value("text/html"), "<p><strong>bold</strong></p>");
    EXPECT_EQ(clipboard.contents().value("text/rtf"), "{\\rtf1 {\\b bold}}");
    EXPECT_EQ(clipboard.text(), "**bold**");  // the source, not the rendered text

    // With the last argument true, only text/plain is placed on the clipboard.
    ASSERT_EQ(
        paste.pasteToSelection("*plain*", "<p><em>plain</em></p>", "{\\rtf1 plain}", true).failure,
        "");
    EXPECT_EQ(clipboard.contents().keys(), QStringList{"text/plain"});
    EXPECT_EQ(desktop.pastedInto(editor.id), (QStringList{"**bold**", "*plain*"}));
}

TEST_F(SelectionCaptureTest, PasteBackIntoAClosedWindowFailsButKeepsTheAnswer) {
    cameFrom(editor, QString(), Copy::Immediately);
    desktop.closeWindow(editor.id);
    PasteBack paste(desktop, clipboard, front);
    // The failure names the application. The answer stays on the clipboard and no chord is sent.
    EXPECT_EQ(paste.pasteToSelection("answer", "<p>answer</p>", "{\\rtf1 answer}", false).failure,
              "the window of Mousepad is gone or does not take the focus");
    EXPECT_EQ(clipboard.text(), "answer");  // the user can still paste it by hand
    EXPECT_TRUE(desktop.sentChords().isEmpty());
}

TEST_F(SelectionCaptureTest, TerminalsGetTheirOwnCopyKeysAndNeverAnInterrupt) {
    // This terminal gets Ctrl+Shift+c for copying and Ctrl+Shift+v for pasting.
    cameFrom({21, QStringLiteral("Gnome-terminal"), 21}, QStringLiteral("ls -l"),
             Copy::Immediately);
    EXPECT_EQ(capture.getSelectedText(), "ls -l");
    PasteBack paste(desktop, clipboard, front);
    EXPECT_EQ(paste.pasteToSelection("answer", "<p>answer</p>", "{\\rtf1 answer}", false).failure,
              "");
    EXPECT_EQ(desktop.sentChords(), (QStringList{"Ctrl+Shift+c", "Ctrl+Shift+v"}));

    // Ctrl+C would stop the command running in an xterm.
    cameFrom({22, QStringLiteral("XTerm"), 22}, QStringLiteral("top"), Copy::Immediately);
    // For XTerm, capture fails without sending any chord, and paste fails with a message while the
    // text still lands on the clipboard.
    EXPECT_EQ(capture.getSelectedText(), SelectionCapture::failedCopyText());
    EXPECT_EQ(paste.pasteToSelection("second", "<p>second</p>", "{\\rtf1 second}", false).failure,
              "XTerm has no paste key");
    EXPECT_EQ(desktop.sentChords().size(), 2);
    EXPECT_EQ(clipboard.text(), "second");  // still there to paste by hand
}

TEST_F(SelectionCaptureTest, ThePrimarySelectionComesFirstAndNeedsNoKeyPress) {
    cameFrom(editor, QStringLiteral("copied with Ctrl+C"), Copy::Immediately);
    // A primary selection wins, needs no chord and leaves the clipboard untouched.
    clipboard.setPrimarySelection(QStringLiteral("just selected"));
    EXPECT_EQ(capture.getSelectedText(), "just selected");
    EXPECT_TRUE(desktop.sentChords().isEmpty());
    EXPECT_EQ(clipboard.text(), "the user's own clipboard");

    // Nothing selected: a copy where the desktop lets Quippa press keys...
    clipboard.setPrimarySelection(QString());
    EXPECT_EQ(capture.getSelectedText(), "copied with Ctrl+C");
    EXPECT_EQ(desktop.sentChords(), QStringList{"Ctrl+c"});
    // ...and a failure where it does not.
    desktop.setCanSendKeys(false);
    // captureSelectedText reports the failure as nullopt instead of the failure text, and the
    // chord count stays at 1.
    EXPECT_EQ(capture.captureSelectedText(), std::nullopt);
    EXPECT_EQ(desktop.sentChords().size(), 1);
}

TEST_F(SelectionCaptureTest, WithoutKeysPasteBackOnlyCopiesTheAnswer) {
    cameFrom(editor, QString(), Copy::Immediately);
    // Without keys the result is CopiedOnly. Every format is still placed, but nothing is pasted.
    desktop.setCanSendKeys(false);
    PasteBack paste(desktop, clipboard, front);
    const PasteOutcome outcome =
        paste.pasteToSelection("answer", "<p>answer</p>", "{\\rtf1 answer}", false);
    EXPECT_EQ(outcome.result, PasteOutcome::Result::CopiedOnly);
    EXPECT_FALSE(outcome.pasted());
    EXPECT_EQ(clipboard.text(), "answer");
    EXPECT_EQ(clipboard.contents().value("text/html"), "<p>answer</p>");
    EXPECT_TRUE(desktop.pastedInto(editor.id).isEmpty());
}
