/*
 * Connects the chat logic in ChatSession to the widgets of ChatPanel. Panel buttons and menus
 * forward to the session, the template runner, the template editor and the history menus. Session
 * signals update labels, the prompt and the answer view. The panel is built lazily by
 * chatGPTPanel. Almost every handler goes through it, so a session signal can create the panel.
 * m_gptFont and m_panelAppearance feed pageStyle, which sets how answers are rendered, spoken and
 * pasted. unloadUI runs before the application's web profile goes and cuts the session and
 * settings links so nothing rebuilds the panel afterwards.
 */
#include "chat_controller.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

#include "alerts.h"
#include "chat/template_runner.h"
#include "chat_panel.h"
#include "core/settings.h"
#include "core/settings_notifier.h"
#include "exchange_exporter.h"
#include "history_menu.h"
#include "library/history_list.h"
#include "library/library.h"
#include "panel_prompt_editor.h"
#include "platform/paste_back.h"
#include "platform/selection_capture.h"
#include "response_view.h"
#include "rtf/rtf_document.h"
#include "sound_player.h"
#include "spinner.h"
#include "spoken_text.h"
#include "template_editor.h"
#include "template_menu.h"
#include "theme.h"

namespace quippa {

namespace {

// The chat font the settings name; a missing family falls back to a similar one.
QFont chatFontFromSettings() {
    const Settings settings;
    QFont font(settings.stringForKey(keys::FontName));
    // A stored size of zero or less becomes 1 point, since a font needs a positive size.
    font.setPointSizeF(std::max(1.0f, settings.floatForKey(keys::FontSize)));
    return font;
}

QColor backgroundFor(Appearance appearance) {
    return appearance == Appearance::Dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
}

}  // namespace

// The template runner is built from the session and the prompt editor. Both must already be
// initialized, which C++ decides by their declaration order in the class.
ChatController::ChatController(QObject* parent)
    : QObject(parent),
      m_session(new ChatSession(this)),
      m_sounds(new SoundPlayer(this)),
      m_promptEditor(std::make_unique<PanelPromptEditor>(*this)),
      m_templateRunner(std::make_unique<TemplateRunner>(*m_session, *m_promptEditor)) {
    connectSession();
    // The shared instance lives until QApplication itself goes, after the web
    // engine's profile: its answer view must be gone before then.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ChatController::unloadUI);
}

ChatController::~ChatController() {
    unloadUI();
}

// Session handlers call chatGPTPanel(), which would build a fresh panel, so the links are cut
// before the panel is deleted.
void ChatController::unloadUI() {
    // Nothing may bring the panel back now: a request ending or a setting
    // changing has no panel to report to.
    m_session->disconnect(this);
    SettingsNotifier::instance().disconnect(this);
    delete m_panel;
}

ChatController& ChatController::sharedInstance() {
    // Built on first call with qApp as parent, so an application object must exist by then; the
    // parent deletes it with the application.
    static ChatController* controller = new ChatController(qApp);
    return *controller;
}

ChatPanel* ChatController::chatGPTPanel() {
    if (!m_panel) loadUI();
    return m_panel;
}

void ChatController::loadUI() {
    // m_panel is set before anything below calls chatGPTPanel(), so showPanelState and
    // themeDidChange here get this panel instead of re-entering loadUI.
    m_panel = new ChatPanel();
    ChatPanel* panel = m_panel;
    connect(panel->submitButton, &QPushButton::clicked, this, &ChatController::submitButtonClicked);
    connect(panel, &ChatPanel::sendRequested, this, &ChatController::submitButtonClicked);
    connect(panel, &ChatPanel::hideRequested, this, &ChatController::orderOutChatGPTPanel);
    connect(panel, &ChatPanel::titleClicked, this, &ChatController::titleBarClicked);
    connect(panel->clearButton, &QToolButton::clicked, this,
            [this] { clearPromptClicked(QApplication::keyboardModifiers() & Qt::AltModifier); });
    connect(panel->soundButton, &QToolButton::clicked, this, &ChatController::soundButtonClicked);
    connect(panel->helpButton, &QToolButton::clicked, this, &ChatController::helpButtonClicked);
    connect(panel->gearButton, &QToolButton::clicked, this, &ChatController::gearButtonClicked);
    connect(panel->abortButton, &QToolButton::clicked, this, &ChatController::abortSessionClicked);
    connect(panel->exportButton, &QToolButton::clicked, this, [this] {
        // Exports the prompt as it now stands with the answer's Markdown as the client holds it.
        exportExchange(m_panel, m_panel->promptTextView->toPlainText(),
                       m_session->client().messageContent(), m_gptFont);
    });
    connect(panel->assistantWebView, &ResponseView::drawn, m_session,
            &ChatSession::assistantViewDrawn);
    connect(panel->copySelectionButton, &QToolButton::clicked, this,
            &ChatController::copySelectionClicked);
    connect(panel->pasteButton, &QToolButton::clicked, this, &ChatController::pasteToSelection);
    connect(panel->addArchiveButton, &QToolButton::clicked, this,
            &ChatController::addArchiveButtonClicked);
    attachLibraryMenus();
    QMenu* templateMenu = panel->templatePopupButton->menu();
    // The menu is rebuilt each time it opens, so templates added or edited since then appear.
    connect(templateMenu, &QMenu::aboutToShow, this, &ChatController::makeTemplateMenu);
    connect(templateMenu, &QMenu::triggered, this, [this](QAction* action) {
        // triggered fires for every action in the menu. A negative index, such as for "Add/Edit
        // Template", is ignored here because that action has its own slot.
        if (const qsizetype index = templateIndexOf(action); index >= 0)
            templatePopupSelected(index, QGuiApplication::keyboardModifiers());
    });

    m_gptFont = chatFontFromSettings();
    panel->promptTextView->setFont(m_gptFont);
    panel->promptTextView->document()->setDocumentMargin(5);

    panel->promptInfoLabel->clear();
    panel->responseInfoLabel->clear();
    showPanelState();

    SettingsNotifier& notifier = SettingsNotifier::instance();
    connect(&notifier, &SettingsNotifier::QuippaFontChangedNotification, this,
            &ChatController::fontDidChange);
    connect(&notifier, &SettingsNotifier::QuippaModelChangedNotification, this,
            &ChatController::modelDidChange);
    connect(&notifier, &SettingsNotifier::QuippaThemeChangedNotification, this,
            &ChatController::themeDidChange);
    connect(&notifier, &SettingsNotifier::systemAppearanceChanged, this,
            &ChatController::themeDidChange);

    // Run once now so the title shows the current model and the panel and answer view use the
    // current theme.
    modelDidChange();
    themeDidChange();
    // The button shows the stored mute state, read through a static call rather than from this
    // session.
    panel->soundButton->setChecked(ChatSession::isMuted());
}

void ChatController::connectSession() {
    ChatSession* session = m_session;
    // Reads m_panel directly, so asking whether the view is drawing never builds the panel; with
    // no panel the answer is false.
    session->setViewDrawingSource(
        [this] { return m_panel && m_panel->assistantWebView->isDrawing(); });
    session->setSpokenTextSource([this](const QString& markdown) {
        // Speech comes from the answer rendered as HTML in the current page style, the same way
        // the view shows it.
        return spokenTextOfPage(markDownToHTML(markdown, pageStyle()));
    });
    connect(session, &ChatSession::promptInfoChanged, this,
            [this](const QString& text) { chatGPTPanel()->promptInfoLabel->setText(text); });
    connect(session, &ChatSession::responseInfoChanged, this,
            [this](const QString& text) { chatGPTPanel()->responseInfoLabel->setText(text); });
    connect(session, &ChatSession::promptReplaced, this, &ChatController::replacePromptText);
    connect(session, &ChatSession::panelStateChanged, this, &ChatController::showPanelState);
    connect(session, &ChatSession::answerCleared, this, [this] {
        m_answerPage.reset();
        // A cleared answer leaves a page holding only the style block, so the background still
        // matches the theme.
        drawHTML(styleBlock(pageStyle()));
    });
    connect(session, &ChatSession::redrawRequested, this, [this] {
        // update returns a count that drawBlocks receives along with the style block, the page's
        // blocks and its first raw-HTML block.
        const qsizetype changed = m_answerPage.update(m_session->client().messageContent());
        chatGPTPanel()->assistantWebView->drawBlocks(
            {styleBlock(pageStyle()), m_answerPage.blocks(), m_answerPage.firstRawHTMLBlock()},
            changed);
    });
    connect(session, &ChatSession::modelChanged, this, [this](const QString& name) {
        ChatPanel* panel = chatGPTPanel();
        panel->setWindowTitle(name);
        panel->titleLabel->setText(name);
    });
    connect(session, &ChatSession::soundRequested, m_sounds, &SoundPlayer::play);
    connect(
        session, &ChatSession::historyAppended, this,
        [](const QString& prompt, const QString& response) { appendHistory(prompt, response); });
    // runAlert blocks until dismissed, so the preferences request follows only after the warning
    // is closed.
    connect(session, &ChatSession::apiKeyRejected, this, [this](const QString& message) {
        showAlert(message);
        gearButtonClicked();
    });
}

void ChatController::orderFrontChatGPTPanel() {
    ChatPanel* panel = chatGPTPanel();
    panel->show();
    panel->raise();
    panel->activateWindow();
    panel->promptTextView->setFocus();
    // The session is told only after the panel is shown and focused.
    m_session->panelCameForward();
}

void ChatController::orderOutChatGPTPanel() {
    if (m_panel) m_panel->hide();
}

void ChatController::submitButtonClicked() {
    ChatPanel* panel = chatGPTPanel();
    m_session->submitButtonClicked(panel->promptTextView->toPlainText(),
                                   panel->selectedTemperatureSegment());
}

void ChatController::startWaitIndicator() {
    m_session->startWaitIndicator();
}

void ChatController::stopWaitIndicator() {
    m_session->stopWaitIndicator();
}

void ChatController::clearPromptClicked(bool altHeld) {
    m_session->clearPromptClicked(altHeld);
}

void ChatController::clearResult() {
    m_session->clearResult();
}

void ChatController::titleBarClicked() {
    m_session->titleBarClicked();
}

void ChatController::modelDidChange() {
    m_session->modelDidChange();
}

void ChatController::themeDidChange() {
    ChatPanel* panel = chatGPTPanel();
    const Appearance appearance = appearanceForTheme();
    // Appearance::None leaves the stored appearance and the panel's widgets as they were;
    // pageStyle then follows the system setting.
    if (appearance != Appearance::None) {
        m_panelAppearance = appearance;
        applyAppearance(panel, appearance);
    }
    // Dark pages get a 0x121212 background, light ones white, so the view matches before the
    // redraw fills it.
    panel->assistantWebView->setBackgroundColor(backgroundFor(pageStyle().appearance));
    redrawAssistantView();
}

void ChatController::fontDidChange() {
    m_gptFont = chatFontFromSettings();
    chatGPTPanel()->promptTextView->setFont(m_gptFont);
    redrawAssistantView();
}

void ChatController::soundButtonClicked() {
    // Passes the button's new checked state, which the click has already toggled.
    m_session->soundButtonClicked(chatGPTPanel()->soundButton->isChecked());
}

void ChatController::helpButtonClicked() {
    showInfoAlert(
        tr("Write a question and press Ctrl+Return or the send button. The answer keeps the "
           "conversation going until you clear it; Clear with Alt held clears only the prompt.\n\n"
           "Click the model name to use the next model. The three numbers set the temperature: "
           "lower answers are more focused, higher ones more varied.\n\n"
           "Escape hides the panel; run \"quippa --show\" or use the tray icon to bring it back."));
}

void ChatController::gearButtonClicked() {
    Q_EMIT preferencesRequested();
}

void ChatController::abortSessionClicked() {
    m_session->abortSessionClicked();
}

void ChatController::setDesktopServices(SelectionCapture* capture, PasteBack* pasteBack) {
    m_pasteBack = pasteBack;
    m_templateRunner->setSelectionCapture(capture);
}

void ChatController::setKeyStore(const KeyStore* keyStore) {
    m_session->client().setKeyStore(keyStore);
}

void ChatController::setSpeechEngine(SpeechEngine* engine) {
    m_session->setSpeechEngine(engine);
    // With no panel yet, nothing is refreshed, so setting the engine at startup does not build the
    // panel.
    if (m_panel) showPanelState();
}

void ChatController::copySelectionClicked() {
    m_templateRunner->copySelectionClicked();
}

namespace {

TemplateRun runOf(const TemplateRecord& record) {
    // Copies the four fields the runner needs: contents, reset, copy-selection and submit.
    return {record.contents, record.reset, record.copySelection, record.submit};
}

}  // namespace

void ChatController::execTemplate(const TemplateRecord& record,
                                  const std::optional<QString>& selection) {
    m_templateRunner->execTemplate(runOf(record), selection);
}

void ChatController::makeTemplateMenu() {
    QMenu* menu = chatGPTPanel()->templatePopupButton->menu();
    menu->clear();
    attachTemplateMenuItems(menu, TemplateMenuTarget::PanelPopup,
                            Library().loadChatGptTemplateArray());
    menu->addSeparator();
    menu->addAction(tr("Add/Edit Template"), this, &ChatController::addTemplateButton);
}

void ChatController::templatePopupSelected(qsizetype index, Qt::KeyboardModifiers modifiers) {
    // With Alt held the template opens for editing instead of running; the index is not
    // range-checked here.
    if (modifiers & Qt::AltModifier) {
        editTemplateMenuItem(index);
        return;
    }
    const QList<TemplateRecord> templates = Library().loadChatGptTemplateArray();
    // The list is loaded again and bounds-checked because the library may have changed since the
    // menu was built.
    if (index < 0 || index >= templates.size()) return;
    m_templateRunner->runFromPopup(runOf(templates.at(index)), modifiers & Qt::ShiftModifier);
}

TemplateEditor* ChatController::templateEditor() {
    if (!m_templateEditor) {
        m_templateEditor = new TemplateEditor(
            chatGPTPanel(), [this] { return chatGPTPanel()->promptTextView->toPlainText(); });
        // The editor's change signal is forwarded as this controller's own templatesChanged.
        connect(m_templateEditor, &TemplateEditor::templatesChanged, this,
                &ChatController::templatesChanged);
    }
    return m_templateEditor;
}

void ChatController::addTemplateButton() {
    TemplateEditor* editor = templateEditor();
    editor->addTemplateButton(chatGPTPanel()->promptTextView->toPlainText());
    editor->open();
}

void ChatController::editTemplateMenuItem(qsizetype index) {
    TemplateEditor* editor = templateEditor();
    editor->editTemplateMenuItem(index);
    editor->open();
}

void ChatController::pasteToSelection() {
    // Without a paste service, which setDesktopServices supplies, the button does nothing.
    if (!m_pasteBack) return;
    const QString& answer = m_session->client().messageContent();
    const bool plainTextOnly = ChatSession::pastesPlainTextOnly(isShiftKeyPressed());
    const QString page = markDownToPastedHTML(answer, pageStyle());
    // RTF is only built when rich text will be pasted.
    const QByteArray rtf = plainTextOnly ? QByteArray() : rtf::rtfFromHtml(page, m_gptFont);
    const PasteOutcome outcome = m_pasteBack->pasteToSelection(answer, page, rtf, plainTextOnly);
    QLabel* label = chatGPTPanel()->responseInfoLabel;
    if (!outcome.pasted()) {
        // Told where the user looks; a later paste that works takes it back.
        if (label->text() != m_pasteFailure) m_labelBeforePasteFailure = label->text();
        m_pasteFailure =
            outcome.result == PasteOutcome::Result::CopiedOnly
                ? tr("Copied: press Ctrl+V")
                : tr("Not pasted: %1. The answer is on the clipboard.").arg(outcome.failure);
        label->setText(m_pasteFailure);
    } else if (!m_pasteFailure.isEmpty() && label->text() == m_pasteFailure) {
        label->setText(m_labelBeforePasteFailure);
    }
}

bool ChatController::isShiftKeyPressed() {
    // Asks the system for the live key state, as a paste triggered outside a key event carries no
    // modifiers of its own.
    return QApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void ChatController::addArchiveButtonClicked() {
    const QString prompt = chatGPTPanel()->promptTextView->toPlainText();
    // An empty prompt pins nothing and shows no note.
    if (prompt.isEmpty()) return;
    pinExchange(prompt, m_session->client().messageContent());
    showInfoAlert(tr("To delete the item, select the menu item with Alt held."));
}

void ChatController::attachLibraryMenus() {
    ChatPanel* panel = m_panel;
    auto* historyMenu =
        new HistoryMenu(HistoryList::Kind::History, panel->historyPopupButton->menu(), panel);
    auto* archiveMenu =
        new HistoryMenu(HistoryList::Kind::Pins, panel->archivePopupButton->menu(), panel);
    for (HistoryMenu* menu : {historyMenu, archiveMenu})
        connect(menu, &HistoryMenu::restoreRequested, this, &ChatController::restoreExchange);
}

void ChatController::restoreExchange(const HistoryRecord& record) {
    m_session->restoreExchange(record.prompt, record.response);
}

void ChatController::showAlert(const QString& text) {
    // The warning is window-modal on the panel and builds the panel if it does not exist yet.
    runAlert(chatGPTPanel(), tr("Warning"), text);
}

void ChatController::showInfoAlert(const QString& text) {
    runAlert(chatGPTPanel(), tr("note"), text);
}

PageStyle ChatController::pageStyle() const {
    Appearance appearance = m_panelAppearance;
    if (appearance == Appearance::None)
        appearance = systemIsDark() ? Appearance::Dark : Appearance::Light;
    return {appearance, m_gptFont.family(), m_gptFont.pointSizeF()};
}

void ChatController::redrawAssistantView() {
    m_session->redrawAssistantView();
}

void ChatController::clearAssistantView() {
    m_session->clearAssistantView();
}

void ChatController::showPanelState() {
    const ChatSession::PanelState& state = m_session->panelState();
    ChatPanel* panel = chatGPTPanel();
    panel->submitButton->setEnabled(!state.waiting);
    // While waiting, send is disabled and its icon gives way to the spinner.
    if (state.waiting) {
        panel->submitButton->setIcon(QIcon());
        panel->progressIndicator->start();
    } else {
        panel->progressIndicator->stop();
        panel->submitButton->setIcon(QIcon(QStringLiteral(":/images/paperPlane.svg")));
    }
    panel->exportButton->setVisible(state.exportVisible);
    showAbortRole(state.abortRole, state.voiceName);
}

void ChatController::showAbortRole(AbortRole role, const QString& voiceName) {
    QToolButton* button = chatGPTPanel()->abortButton;
    button->setVisible(role != AbortRole::Hidden);
    switch (role) {
        case AbortRole::Hidden:
        // Hidden gets the Abort look too, so the button looks right if a later state shows it as
        // Abort.
        case AbortRole::Abort:
            button->setIcon(QIcon(QStringLiteral(":/images/abortHand.svg")));
            button->setText(tr("Abort"));
            break;
        case AbortRole::SpeechStart:
            button->setIcon(QIcon(QStringLiteral(":/images/speechstart.svg")));
            // With no voice name, the start button reads "Speech"; the stop button shows the name
            // as it stands.
            button->setText(voiceName.isEmpty() ? tr("Speech") : voiceName);
            break;
        case AbortRole::SpeechStop:
            button->setIcon(QIcon(QStringLiteral(":/images/speechstop.svg")));
            button->setText(voiceName);
            break;
    }
}

void ChatController::replacePromptText(const QString& text) {
    // One undoable edit, so Ctrl+Z brings the cleared prompt back.
    QTextCursor cursor(chatGPTPanel()->promptTextView->document());
    cursor.beginEditBlock();
    // Replaces the whole document, not only the current selection.
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void ChatController::drawHTML(const QString& page) {
    chatGPTPanel()->assistantWebView->drawHTML(page);
}

}  // namespace quippa
