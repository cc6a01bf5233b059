#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "chat/chat_session.h"
#include "core/appearance.h"
#include "response_page.h"
#include "streamed_answer_page.h"

namespace quippa {

class ChatPanel;
class KeyStore;
class PanelPromptEditor;
class PasteBack;
class TemplateEditor;
class TemplateRunner;
struct TemplateRecord;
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
    // Where the requests find the API key (else the environment or the settings file).
    void setKeyStore(const KeyStore* keyStore);
    // The services that reach the application the user came from.
    void setDesktopServices(SelectionCapture* capture, PasteBack* pasteBack);
    // Reads answers aloud; without one (or without voices) Speech is not offered.
    void setSpeechEngine(SpeechEngine* engine);

    void orderFrontChatGPTPanel();
    void orderOutChatGPTPanel();

    void submitButtonClicked();
    void startWaitIndicator();
    void stopWaitIndicator();
    // Without Alt the context and the answer go too; with it, only the prompt.
    void clearPromptClicked(bool altHeld);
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
    // Runs a template from the tray menus or a shortcut: panel forward, text
    // in, its flags carried out, Quippa active. A selection handed over (by
    // the Services entry) is used in place of capturing one.
    void execTemplate(const TemplateRecord& record, const std::optional<QString>& selection = {});
    // Rebuilds the panel's template popup from the file.
    void makeTemplateMenu();
    // A choice in the panel's template popup: runs it; with Shift puts in only
    // its text; with Alt opens the editor on it.
    void templatePopupSelected(qsizetype index, Qt::KeyboardModifiers modifiers);
    // The template editor, in Add mode prefilled from the prompt.
    void addTemplateButton();
    void editTemplateMenuItem(qsizetype index);
    TemplateEditor* templateEditor();
    // Pastes the answer into the other application; Shift (or the setting)
    // pastes plain text only. Rich text keeps the font but not the page's
    // colours. A paste that fails says why in the response info label.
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
    // The stored template list changed (edited or reverted).
    void templatesChanged();

private:
    void loadUI();
    // Deletes the panel, and with it the web view and its page, for good.
    void unloadUI();
    void connectSession();
    void showPanelState();
    void showAbortRole(AbortRole role, const QString& voiceName);
    void replacePromptText(const QString& text);
    void drawHTML(const QString& page);
    void attachLibraryMenus();

    ChatSession* m_session = nullptr;
    SoundPlayer* m_sounds = nullptr;
    std::unique_ptr<PanelPromptEditor> m_promptEditor;
    std::unique_ptr<TemplateRunner> m_templateRunner;
    QPointer<TemplateEditor> m_templateEditor;
    QPointer<ChatPanel> m_panel;
    PasteBack* m_pasteBack = nullptr;
    QString m_pasteFailure;             // the paste failure the response label shows
    QString m_labelBeforePasteFailure;  // what that label showed before it
    QFont m_gptFont;
    Appearance m_panelAppearance = Appearance::None;
    StreamedAnswerPage m_answerPage;
};

}  // namespace quippa
