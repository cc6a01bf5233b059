/*
 * Drives the chat panel. One shared controller builds the panel lazily on first use, wires its
 * buttons and the settings notifications to handlers, and relays ChatClient's signals into labels,
 * the wait indicator, sounds, history and the drawn answer. The answer lives in the client. The
 * controller redraws it as HTML from Markdown, with a page style built from the panel's appearance
 * and the chat font. One button serves both aborting a request and speech, and m_abortRole records
 * which role it currently has.
 */
#include "chat_controller.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

#include "alerts.h"
#include "chat_client.h"
#include "chat_panel.h"
#include "history_list.h"
#include "history_menu.h"
#include "model_table.h"
#include "paste_back.h"
#include "prompt_insertion.h"
#include "response_view.h"
#include "selection_capture.h"
#include "settings.h"
#include "settings_notifier.h"
#include "sound_player.h"
#include "spinner.h"
#include "theme.h"

namespace quippa {

namespace {

// The chat font the settings name; a missing family falls back to a similar one.
QFont chatFontFromSettings() {
    const Settings settings;
    QFont font(settings.stringForKey(keys::FontName));
    // A zero or negative stored size is raised to one point, so the font always gets a positive
    // size.
    font.setPointSizeF(std::max(1.0f, settings.floatForKey(keys::FontSize)));
    return font;
}

QColor backgroundFor(Appearance appearance) {
    return appearance == Appearance::Dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
}

}  // namespace

// The client is connected before any panel exists. Its handlers build the panel on demand through
// chatGPTPanel.
ChatGPT::ChatGPT(QObject* parent)
    : QObject(parent), m_client(new ChatClient(this)), m_sounds(new SoundPlayer(this)) {
    connectClient();
}

ChatGPT::~ChatGPT() {
    m_client->disconnect(this);  // a request ending now has no panel to report to
    // The panel is created without a Qt parent, so the controller deletes it itself.
    delete m_panel;
}

ChatGPT& ChatGPT::sharedInstance() {
    // Created on the first call and parented to the application object, so it is deleted along
    // with qApp.
    static ChatGPT* controller = new ChatGPT(qApp);
    return *controller;
}

ChatGPTPanel* ChatGPT::chatGPTPanel() {
    // Every handler reaches the panel through here, so the panel and its connections are built the
    // first time any of them needs it.
    if (!m_panel) loadUI();
    return m_panel;
}

void ChatGPT::loadUI() {
    m_panel = new ChatGPTPanel();
    ChatGPTPanel* panel = m_panel;
    connect(panel->submitButton, &QPushButton::clicked, this, &ChatGPT::submitButtonClicked);
    connect(panel, &ChatGPTPanel::sendRequested, this, &ChatGPT::submitButtonClicked);
    connect(panel, &ChatGPTPanel::hideRequested, this, &ChatGPT::orderOutChatGPTPanel);
    connect(panel, &ChatGPTPanel::titleClicked, this, &ChatGPT::titleBarClicked);
    connect(panel->clearButton, &QToolButton::clicked, this,
            [this] { clearPromptClicked(QApplication::keyboardModifiers() & Qt::AltModifier); });
    connect(panel->soundButton, &QToolButton::clicked, this, &ChatGPT::soundButtonClicked);
    connect(panel->helpButton, &QToolButton::clicked, this, &ChatGPT::helpButtonClicked);
    connect(panel->gearButton, &QToolButton::clicked, this, &ChatGPT::gearButtonClicked);
    connect(panel->abortButton, &QToolButton::clicked, this, &ChatGPT::abortSsessionClicked);
    // A redraw requested while the view was still drawing is replayed once the view reports it has
    // finished.
    connect(panel->assistantWebView, &ResponseView::drawn, this, [this] {
        if (m_redrawPending) redrawAssistantView();
    });
    connect(panel->copySelectionButton, &QToolButton::clicked, this,
            &ChatGPT::copySelectionClicked);
    connect(panel->pasteButton, &QToolButton::clicked, this, &ChatGPT::pasteToSelection);
    connect(panel->addArchiveButton, &QToolButton::clicked, this,
            &ChatGPT::addArchiveButtonClicked);
    attachLibraryMenus();

    m_gptFont = chatFontFromSettings();
    panel->promptTextView->setFont(m_gptFont);
    panel->promptTextView->document()->setDocumentMargin(5);

    panel->promptInfoLabel->clear();
    panel->responseInfoLabel->clear();
    setAbortRole(AbortRole::Hidden);
    panel->exportButton->hide();

    SettingsNotifier& notifier = SettingsNotifier::instance();
    connect(&notifier, &SettingsNotifier::QuippaFontChangedNotification, this,
            &ChatGPT::gptFontDidChanged);
    connect(&notifier, &SettingsNotifier::QuippaModelChangedNotification, this,
            &ChatGPT::gtpModelDidChanged);
    connect(&notifier, &SettingsNotifier::QuippaThemeChangedNotification, this,
            &ChatGPT::gptThemeDidChanged);
    connect(&notifier, &SettingsNotifier::systemAppearanceChanged, this,
            &ChatGPT::gptThemeDidChanged);

    // Run once here, so the title, theme and view match the settings before any notification
    // arrives.
    gtpModelDidChanged();
    gptThemeDidChanged();
    panel->soundButton->setChecked(Settings().boolForKey(keys::Sound));
}

void ChatGPT::connectClient() {
    ChatClient* client = m_client;
    // The client reads the prompt only when it asks. Before the panel exists, it sees an empty
    // prompt.
    client->setPromptSource(
        [this] { return m_panel ? m_panel->promptTextView->toPlainText() : QString(); });
    connect(client, &ChatClient::promptInfoChanged, this,
            [this](const QString& text) { chatGPTPanel()->promptInfoLabel->setText(text); });
    connect(client, &ChatClient::responseInfoChanged, this,
            [this](const QString& text) { chatGPTPanel()->responseInfoLabel->setText(text); });
    connect(client, &ChatClient::waitIndicatorStarted, this, &ChatGPT::startWaitIndicator);
    connect(client, &ChatClient::waitIndicatorStopped, this, &ChatGPT::stopWaitIndicator);
    connect(client, &ChatClient::answerCleared, this, &ChatGPT::onAnswerCleared);
    connect(client, &ChatClient::redrawRequested, this, &ChatGPT::redrawAssistantView);
    connect(client, &ChatClient::soundRequested, this, [this](ChatClient::Sound sound) {
        m_sounds->play(sound == ChatClient::Sound::Success ? QStringLiteral("pyleen")
                                                           : QStringLiteral("glassShattering"));
    });
    connect(
        client, &ChatClient::historyAppended, this,
        [](const QString& prompt, const QString& response) { appendHistory(prompt, response); });
    // After a rejected key, a warning is shown and the preferences are requested so the key can be
    // changed.
    connect(client, &ChatClient::apiKeyRejected, this, [this](const QString& message) {
        showAlert(message);
        gearButtonClicked();
    });
}

void ChatGPT::orderFrontChatGPTPanel() {
    ChatGPTPanel* panel = chatGPTPanel();
    panel->show();
    panel->raise();
    panel->activateWindow();
    panel->promptTextView->setFocus();
    // Checked on every showing, so a panel opened without an acceptable key points straight to the
    // preferences.
    if (!m_client->currentEndpoint().hasAcceptableKey()) {
        showAlert(tr("Wrong ChatGPT API_KEY."));
        gearButtonClicked();
    }
}

void ChatGPT::orderOutChatGPTPanel() {
    if (m_panel) m_panel->hide();
}

void ChatGPT::submitButtonClicked() {
    ChatGPTPanel* panel = chatGPTPanel();
    m_client->submitButtonClicked(panel->promptTextView->toPlainText(),
                                  panel->selectedTemperatureSegment());
}

void ChatGPT::startWaitIndicator() {
    ChatGPTPanel* panel = chatGPTPanel();
    panel->submitButton->setEnabled(false);
    panel->submitButton->setIcon(QIcon());
    panel->progressIndicator->start();
    setAbortRole(AbortRole::Abort);
}

void ChatGPT::stopWaitIndicator() {
    ChatGPTPanel* panel = chatGPTPanel();
    panel->progressIndicator->stop();
    panel->submitButton->setEnabled(true);
    panel->submitButton->setIcon(QIcon(QStringLiteral(":/images/paperPlane.svg")));
    // Once a request ends, export and speech are offered only if the client holds an answer;
    // otherwise the button is hidden.
    const bool hasAnswer = !m_client->messageContent().isEmpty();
    panel->exportButton->setVisible(hasAnswer);
    setAbortRole(hasAnswer ? AbortRole::SpeechStart : AbortRole::Hidden);
}

void ChatGPT::clearPromptClicked(bool optionHeld) {
    // Without Alt, the conversation context is emptied too, so the next prompt starts a new
    // conversation.
    if (!optionHeld) m_client->context().clear();
    chatGPTPanel()->promptInfoLabel->clear();
    replacePromptText(QString());
    if (!optionHeld) clearAssistantView();
    // Resets the send button and the button role even if a request is still running. The request
    // itself is not aborted here.
    stopWaitIndicator();
    if (!optionHeld) m_sounds->play(QStringLiteral("broom"));
}

void ChatGPT::clearResult() {
    chatGPTPanel()->promptInfoLabel->clear();
    replacePromptText(QString());
    clearAssistantView();
}

void ChatGPT::titleBarClicked() {
    // Adds one to the stored index and wraps past the table's end: ServiceModelIndex (-1) becomes
    // 0, and the last row becomes 0 as well. The handler is then called directly instead of
    // through the notifier.
    const qint64 next = Settings().integerForKey(keys::ModelIndex) + 1;
    Settings().setInteger(keys::ModelIndex, next >= chatGPTModelList().size() ? 0 : next);
    gtpModelDidChanged();
}

void ChatGPT::gtpModelDidChanged() {
    const QString name = currentModel().name;
    ChatGPTPanel* panel = chatGPTPanel();
    panel->setWindowTitle(name);
    panel->titleLabel->setText(name);
}

void ChatGPT::gptThemeDidChanged() {
    ChatGPTPanel* panel = chatGPTPanel();
    const Appearance appearance = appearanceForTheme();
    // When the theme gives no appearance, the panel keeps its last one. pageStyle falls back to
    // the system only while none has ever been set.
    if (appearance != Appearance::None) {
        m_panelAppearance = appearance;
        applyAppearance(panel, appearance);
    }
    panel->assistantWebView->setBackgroundColor(backgroundFor(pageStyle().appearance));
    redrawAssistantView();
}

void ChatGPT::gptFontDidChanged() {
    m_gptFont = chatFontFromSettings();
    chatGPTPanel()->promptTextView->setFont(m_gptFont);
    redrawAssistantView();
}

void ChatGPT::soundButtonClicked() {
    // The button's checked state is stored as the Sound setting. The confirmation sound plays,
    // through playAlways, only when the button is unchecked.
    const bool muted = chatGPTPanel()->soundButton->isChecked();
    Settings().setBool(keys::Sound, muted);
    if (!muted) m_sounds->playAlways(QStringLiteral("pyleen"));
}

void ChatGPT::helpButtonClicked() {
    showInfoAlert(
        tr("Write a question and press Ctrl+Return or the send button. The answer keeps the "
           "conversation going until you clear it; Clear with Alt held clears only the prompt.\n\n"
           "Click the model name to use the next model. The three numbers set the temperature: "
           "lower answers are more focused, higher ones more varied.\n\n"
           "Escape hides the panel; run \"quippa --show\" or use the tray icon to bring it back."));
}

void ChatGPT::gearButtonClicked() {
    Q_EMIT preferencesRequested();
}

void ChatGPT::abortSsessionClicked() {
    // In the speech roles a click does nothing here. Only the Abort role reaches the client.
    if (m_abortRole == AbortRole::Abort) m_client->abort();
}

void ChatGPT::setDesktopServices(SelectionCapture* capture, PasteBack* pasteBack) {
    m_selectionCapture = capture;
    m_pasteBack = pasteBack;
}

void ChatGPT::copySelectionClicked() {
    // Until setDesktopServices provides them, copying the selection and pasting back do nothing.
    if (!m_selectionCapture) return;
    const QString captured = m_selectionCapture->getSelectedText();
    ChatGPTPanel* panel = chatGPTPanel();
    QPlainTextEdit* prompt = panel->promptTextView;
    // The captured text goes in at the prompt's cursor, and the cursor returned by
    // insertCapturedSelection becomes the prompt's cursor.
    prompt->setTextCursor(insertCapturedSelection(prompt->textCursor(), captured));
    prompt->ensureCursorVisible();
    panel->raise();
    panel->activateWindow();
}

void ChatGPT::pasteToSelection() {
    if (!m_pasteBack) return;
    const QString& answer = m_client->messageContent();
    // Shift held at the click, or the setting, asks for plain text only. The Markdown and its HTML
    // rendering are both passed either way.
    const bool plainTextOnly =
        isShiftKeyPressed() || Settings().boolForKey(keys::PastePlainTextOnly);
    m_pasteBack->pasteToSelection(answer, markDownToHTML(answer, pageStyle()), plainTextOnly);
}

bool ChatGPT::isShiftKeyPressed() {
    // Asks for the keys held now rather than those recorded with the last event.
    return QApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void ChatGPT::addArchiveButtonClicked() {
    const QString prompt = chatGPTPanel()->promptTextView->toPlainText();
    // An empty prompt pins nothing. An empty answer is still pinned along with its prompt.
    if (prompt.isEmpty()) return;
    pinExchange(prompt, m_client->messageContent());
    showInfoAlert(tr("To delete the item, select the menu item with Option-key."));
}

void ChatGPT::attachLibraryMenus() {
    ChatGPTPanel* panel = m_panel;
    m_historyMenu =
        new HistoryMenu(HistoryList::Kind::History, panel->historyPopupButton->menu(), panel);
    m_archiveMenu =
        new HistoryMenu(HistoryList::Kind::Pins, panel->archivePopupButton->menu(), panel);
    for (HistoryMenu* menu : {m_historyMenu, m_archiveMenu})
        connect(menu, &HistoryMenu::restoreRequested, this, &ChatGPT::restoreExchange);
}

void ChatGPT::restoreExchange(const HistoryRecord& record) {
    ChatGPTPanel* panel = chatGPTPanel();
    replacePromptText(record.prompt);
    drawHTML(markDownToHTML(record.response, pageStyle()));
    // The client takes the stored answer as its current one, so later redraws and pastes use it.
    m_client->restoreAnswer(record.response);
    panel->responseInfoLabel->clear();
    panel->promptInfoLabel->clear();
    // A restored answer offers speech and export, just like a fresh one.
    setAbortRole(AbortRole::SpeechStart);
    panel->exportButton->show();
}

void ChatGPT::showAlert(const QString& text) {
    runAlert(chatGPTPanel(), tr("Warning"), text);
}

void ChatGPT::showInfoAlert(const QString& text) {
    runAlert(chatGPTPanel(), tr("note"), text);
}

PageStyle ChatGPT::pageStyle() const {
    Appearance appearance = m_panelAppearance;
    if (appearance == Appearance::None)
        appearance = systemIsDark() ? Appearance::Dark : Appearance::Light;
    return {appearance, m_gptFont.family(), m_gptFont.pointSizeF()};
}

void ChatGPT::redrawAssistantView() {
    // Drawing is never reentered: a request made during a draw only sets the flag, and the drawn
    // signal replays it once.
    if (chatGPTPanel()->assistantWebView->isDrawing()) {
        m_redrawPending = true;
        return;
    }
    m_redrawPending = false;
    drawHTML(markDownToHTML(m_client->messageContent(), pageStyle()));
}

void ChatGPT::clearAssistantView() {
    m_client->clearAssistantView();
}

void ChatGPT::onAnswerCleared() {
    ChatGPTPanel* panel = chatGPTPanel();
    panel->responseInfoLabel->clear();
    // Draws only the style block, so the empty view still carries the page style.
    drawHTML(styleBlock(pageStyle()));
    panel->exportButton->hide();
    // The Abort role is left as it is. Only the speech roles, which need an answer, are hidden.
    if (m_abortRole == AbortRole::SpeechStart || m_abortRole == AbortRole::SpeechStop)
        setAbortRole(AbortRole::Hidden);
}

void ChatGPT::setAbortRole(AbortRole role) {
    m_abortRole = role;
    QToolButton* button = chatGPTPanel()->abortButton;
    // Hidden still sets the abort icon and text, so the next showing starts from them. SpeechStop
    // changes only the icon and keeps whatever text the button had.
    button->setVisible(role != AbortRole::Hidden);
    switch (role) {
        case AbortRole::Hidden:
        case AbortRole::Abort:
            button->setIcon(QIcon(QStringLiteral(":/images/abortHand.svg")));
            button->setText(tr("Abort"));
            break;
        case AbortRole::SpeechStart:
            button->setIcon(QIcon(QStringLiteral(":/images/speechstart.svg")));
            button->setText(tr("Speech"));
            break;
        case AbortRole::SpeechStop:
            button->setIcon(QIcon(QStringLiteral(":/images/speechstop.svg")));
            break;
    }
}

void ChatGPT::replacePromptText(const QString& text) {
    // One undoable edit, so Ctrl+Z brings the cleared prompt back.
    QTextCursor cursor(chatGPTPanel()->promptTextView->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void ChatGPT::drawHTML(const QString& page) {
    chatGPTPanel()->assistantWebView->drawHTML(page);
}

}  // namespace quippa
