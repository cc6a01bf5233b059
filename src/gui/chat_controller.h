#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>

#include "chat/chat_session.h"
#include "core/appearance.h"
#include "response_page.h"

namespace quippa {

class ChatPanel;
class PasteBack;
class SelectionCapture;
struct HistoryRecord;
class SoundPlayer;
class SpeechEngine;

// The chat controller: owns the chat panel (made on first use) and binds its
// widgets to the chat session, which decides what they show.
class ChatController : public QObject {
    Q_OBJECT
public:
    using AbortRole = ChatSession::AbortRole;

    explicit ChatController(QObject* parent = nullptr);
    ~ChatController() override;

    // The one controller of the running program.
    static ChatController& sharedInstance();

    ChatPanel* chatGPTPanel();
    ChatClient& client() { return m_session->client(); }
    // The services that reach the application the user came from.
    void setDesktopServices(SelectionCapture* capture, PasteBack* pasteBack);
    // Reads answers aloud; without one (or without voices) Speech is not offered.
    void setSpeechEngine(SpeechEngine* engine);

    void orderFrontChatGPTPanel();
    void orderOutChatGPTPanel();

    void submitButtonClicked();
    void startWaitIndicator();
    void stopWaitIndicator();
    // Without Option (Alt) the context and the answer go too; with it, only the prompt.
    void clearPromptClicked(bool optionHeld);
    void clearResult();
    void titleBarClicked();
    void modelDidChange();
    void themeDidChange();
    void fontDidChange();
    void soundButtonClicked();
    void helpButtonClicked();
    void gearButtonClicked();
    void abortSessionClicked();
    // Puts the other application's selection into the prompt, in place of the
    // selection placeholder when there is one.
    void copySelectionClicked();
    // Pastes the answer into the other application; Shift (or the setting)
    // pastes plain text only.
    void pasteToSelection();
    static bool isShiftKeyPressed();
    // Pins the prompt and the current answer.
    void addArchiveButtonClicked();
    // Brings an exchange from the history or the pins back into the panel.
    void restoreExchange(const HistoryRecord& record);

    void showAlert(const QString& text);
    void showInfoAlert(const QString& text);

    void redrawAssistantView();
    void clearAssistantView();

    // The page style now: the panel's appearance (or the desktop's) and the chat font.
    PageStyle pageStyle() const;
    AbortRole abortRole() const { return m_session->panelState().abortRole; }
    const SoundPlayer& sounds() const { return *m_sounds; }

Q_SIGNALS:
    void preferencesRequested();

private:
    void loadUI();
    void connectSession();
    void showPanelState();
    void showAbortRole(AbortRole role, const QString& voiceName);
    void replacePromptText(const QString& text);
    void drawHTML(const QString& page);
    void attachLibraryMenus();

    ChatSession* m_session = nullptr;
    SoundPlayer* m_sounds = nullptr;
    QPointer<ChatPanel> m_panel;
    SelectionCapture* m_selectionCapture = nullptr;
    PasteBack* m_pasteBack = nullptr;
    QFont m_gptFont;
    Appearance m_panelAppearance = Appearance::None;
};

}  // namespace quippa
