/*
 * Carries out a template run's prompt operations on the chat panel it reaches through the
 * controller. Each call looks the panel up again through chatGPTPanel() rather than keeping it,
 * then edits the panel's prompt text view or info labels directly.
 */
#include "panel_prompt_editor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "chat_controller.h"
#include "chat_panel.h"
#include "prompt_insertion.h"

namespace quippa {

void PanelPromptEditor::orderFront() {
    m_controller.orderFrontChatGPTPanel();
}

void PanelPromptEditor::replacePrompt(const QString& text) {
    // One undoable edit, so Ctrl+Z brings the earlier prompt back.
    QPlainTextEdit* prompt = m_controller.chatGPTPanel()->promptTextView;
    QTextCursor cursor(prompt->document());
    cursor.beginEditBlock();
    // Selecting the whole document and inserting over it replaces the prompt in one step; an empty
    // text clears it.
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    // Adopting the cursor leaves the insertion point after the new text.
    prompt->setTextCursor(cursor);
}

void PanelPromptEditor::insertSelection(const QString& captured) {
    QPlainTextEdit* prompt = m_controller.chatGPTPanel()->promptTextView;
    // The returned cursor sits after the inserted text. Setting it moves the view's insertion
    // point there, and ensureCursorVisible scrolls to it.
    prompt->setTextCursor(insertCapturedSelection(prompt->textCursor(), captured));
    prompt->ensureCursorVisible();
}

QString PanelPromptEditor::promptText() const {
    return m_controller.chatGPTPanel()->promptTextView->toPlainText();
}

int PanelPromptEditor::temperatureSegment() const {
    return m_controller.chatGPTPanel()->selectedTemperatureSegment();
}

void PanelPromptEditor::setPromptInfo(const QString& text) {
    m_controller.chatGPTPanel()->promptInfoLabel->setText(text);
}

void PanelPromptEditor::setResponseInfo(const QString& text) {
    m_controller.chatGPTPanel()->responseInfoLabel->setText(text);
}

void PanelPromptEditor::activate() {
    ChatPanel* panel = m_controller.chatGPTPanel();
    // Raising and then activating brings the panel to the front and gives it keyboard focus.
    panel->raise();
    panel->activateWindow();
}

}  // namespace quippa
