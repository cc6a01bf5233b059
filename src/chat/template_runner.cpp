/*
 * Carries out template runs against the PromptEditor interface and the chat session. Both template
 * paths go through runSteps(), which writes the prompt first and the info labels last; runSteps()
 * and the Selection button capture through captureIntoPrompt(). Each path reports whether the
 * capture succeeded. A runner without a SelectionCapture treats every capture as failed.
 */
#include "template_runner.h"

#include "chat_session.h"
#include "platform/selection_capture.h"

namespace quippa {

QString TemplateRunner::failedCopyText() {
    return SelectionCapture::failedCopyText();
}

void TemplateRunner::execTemplate(const TemplateRun& run, const std::optional<QString>& selection) {
    m_editor.orderFront();
    runSteps(run, false, selection);
    m_editor.activate();
}

void TemplateRunner::runFromPopup(const TemplateRun& run, bool textOnly) {
    runSteps(run, textOnly, std::nullopt);
}

bool TemplateRunner::copySelectionClicked() {
    const bool captured = captureIntoPrompt();
    m_editor.activate();
    return captured;
}

bool TemplateRunner::runSteps(const TemplateRun& run, bool textOnly,
                              const std::optional<QString>& selection) {
    m_editor.replacePrompt(run.contents);
    bool captured = true;
    if (!textOnly) {
        // The context is cleared before the capture and the submit, so a submitting template
        // starts a fresh conversation.
        if (run.reset) m_session.client().context().clear();
        if (run.copySelection && selection)
            m_editor.insertSelection(*selection);
        else if (run.copySelection)
            captured = captureIntoPrompt();
        // A failed capture would send the placeholder, or the failure text, to the service.
        if (run.submit && captured)
            m_session.submitButtonClicked(m_editor.promptText(), m_editor.temperatureSegment());
    }
    m_editor.setResponseInfo(QString());
    // Set after the submit, so these labels replace whatever earlier steps wrote; on a failed
    // capture this repeats the text that captureIntoPrompt() already set.
    m_editor.setPromptInfo(captured ? QString() : failedCopyText());
    return captured;
}

bool TemplateRunner::captureIntoPrompt() {
    // No capture object counts as a failed capture, with the same label as a capture that found
    // nothing.
    const std::optional<QString> text = m_capture ? m_capture->captureSelectedText() : std::nullopt;
    if (!text) {
        m_editor.setPromptInfo(failedCopyText());
        return false;
    }
    m_editor.insertSelection(*text);
    return true;
}

}  // namespace quippa
