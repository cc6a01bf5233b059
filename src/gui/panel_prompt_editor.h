/*
 * Adapts the chat panel to the PromptEditor interface that a template run uses, forwarding each
 * call to the panel of the ChatController it holds.
 */
#pragma once

#include "chat/template_runner.h"

namespace quippa {

class ChatController;

// The chat panel's widgets as a template run uses them.
class PanelPromptEditor : public PromptEditor {
public:
    explicit PanelPromptEditor(ChatController& controller) : m_controller(controller) {}

    void orderFront() override;
    void replacePrompt(const QString& text) override;
    void insertSelection(const QString& captured) override;
    QString promptText() const override;
    int temperatureSegment() const override;
    void setPromptInfo(const QString& text) override;
    void setResponseInfo(const QString& text) override;
    void activate() override;

private:
    // Held by reference, so the controller must outlive this editor.
    ChatController& m_controller;
};

}  // namespace quippa
