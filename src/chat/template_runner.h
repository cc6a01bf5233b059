#pragma once

#include <QString>
#include <optional>

namespace quippa {

class ChatSession;
class SelectionCapture;

// What running a template needs of it: its text and its three run flags.
struct TemplateRun {
    QString contents;
    bool reset = false;
    bool copySelection = false;
    bool submit = false;
};

// The chat panel as a template run sees it; the panel implements it with its widgets.
class PromptEditor {
public:
    virtual ~PromptEditor() = default;
    virtual void orderFront() = 0;
    // Replaces the whole prompt as one undoable edit.
    virtual void replacePrompt(const QString& text) = 0;
    // Puts captured text in place of the first placeholder, else of the
    // prompt's selection (or at the cursor), as one undoable edit.
    virtual void insertSelection(const QString& captured) = 0;
    virtual QString promptText() const = 0;
    virtual int temperatureSegment() const = 0;
    virtual void setPromptInfo(const QString& text) = 0;
    virtual void setResponseInfo(const QString& text) = 0;
    // Brings Quippa forward, ahead of the application the user came from.
    virtual void activate() = 0;
};

// Runs templates and the selection capture into the prompt, in their fixed
// order of steps. A capture that fails is shown, never inserted or sent.
class TemplateRunner {
public:
    TemplateRunner(ChatSession& session, PromptEditor& editor)
        : m_session(session), m_editor(editor) {}

    void setSelectionCapture(SelectionCapture* capture) { m_capture = capture; }

    // From a menu or a shortcut: shows the panel, puts the text in, carries
    // out the flags (reset, capture, submit), clears both info labels and
    // brings Quippa forward. Text handed over with the request (the Services
    // entry's) stands for the capture: it is what the user chose to work on.
    void execTemplate(const TemplateRun& run, const std::optional<QString>& selection = {});
    // From the panel's own template menu: the panel is already in front. With
    // textOnly (Shift held) only the text goes in.
    void runFromPopup(const TemplateRun& run, bool textOnly);
    // The Selection button: captures into the prompt. False when nothing
    // could be captured; the failure then shows in the prompt's info label.
    bool copySelectionClicked();

    // What the info label shows when the capture failed.
    static QString failedCopyText();

private:
    // Steps from the text to the labels; false when a capture failed.
    bool runSteps(const TemplateRun& run, bool textOnly, const std::optional<QString>& selection);
    bool captureIntoPrompt();

    ChatSession& m_session;
    PromptEditor& m_editor;
    SelectionCapture* m_capture = nullptr;
};

}  // namespace quippa
