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
#include "chat/chat_client.h"
#include "chat/model_table.h"
#include "chat_panel.h"
#include "core/settings.h"
#include "core/settings_notifier.h"
#include "history_menu.h"
#include "library/history_list.h"
#include "platform/paste_back.h"
#include "platform/selection_capture.h"
#include "prompt_insertion.h"
#include "response_view.h"
#include "sound_player.h"
#include "spinner.h"
#include "theme.h"

namespace quippa {

namespace {

// The chat font the settings name; a missing family falls back to a similar one.
QFont chatFontFromSettings() {
    const Settings settings;
    QFont font(settings.stringForKey(keys::FontName));
    font.setPointSizeF(std::max(1.0f, settings.floatForKey(keys::FontSize)));
    return font;
}

QColor backgroundFor(Appearance appearance) {
    return appearance == Appearance::Dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
}

}  // namespace

ChatController::ChatController(QObject* parent)
    : QObject(parent), m_client(new ChatClient(this)), m_sounds(new SoundPlayer(this)) {
    connectClient();
}

ChatController::~ChatController() {
    m_client->disconnect(this);  // a request ending now has no panel to report to
    delete m_panel;
}

ChatController& ChatController::sharedInstance() {
    static ChatController* controller = new ChatController(qApp);
    return *controller;
}

ChatPanel* ChatController::chatGPTPanel() {
    if (!m_panel) loadUI();
    return m_panel;
}

void ChatController::loadUI() {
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
    connect(panel->assistantWebView, &ResponseView::drawn, this, [this] {
        if (m_redrawPending) redrawAssistantView();
    });
    connect(panel->copySelectionButton, &QToolButton::clicked, this,
            &ChatController::copySelectionClicked);
    connect(panel->pasteButton, &QToolButton::clicked, this, &ChatController::pasteToSelection);
    connect(panel->addArchiveButton, &QToolButton::clicked, this,
            &ChatController::addArchiveButtonClicked);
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
            &ChatController::fontDidChange);
    connect(&notifier, &SettingsNotifier::QuippaModelChangedNotification, this,
            &ChatController::modelDidChange);
    connect(&notifier, &SettingsNotifier::QuippaThemeChangedNotification, this,
            &ChatController::themeDidChange);
    connect(&notifier, &SettingsNotifier::systemAppearanceChanged, this,
            &ChatController::themeDidChange);

    modelDidChange();
    themeDidChange();
    panel->soundButton->setChecked(Settings().boolForKey(keys::Sound));
}

void ChatController::connectClient() {
    ChatClient* client = m_client;
    client->setPromptSource(
        [this] { return m_panel ? m_panel->promptTextView->toPlainText() : QString(); });
    connect(client, &ChatClient::promptInfoChanged, this,
            [this](const QString& text) { chatGPTPanel()->promptInfoLabel->setText(text); });
    connect(client, &ChatClient::responseInfoChanged, this,
            [this](const QString& text) { chatGPTPanel()->responseInfoLabel->setText(text); });
    connect(client, &ChatClient::waitIndicatorStarted, this, &ChatController::startWaitIndicator);
    connect(client, &ChatClient::waitIndicatorStopped, this, &ChatController::stopWaitIndicator);
    connect(client, &ChatClient::answerCleared, this, &ChatController::onAnswerCleared);
    connect(client, &ChatClient::redrawRequested, this, &ChatController::redrawAssistantView);
    connect(client, &ChatClient::soundRequested, this, [this](ChatClient::Sound sound) {
        m_sounds->play(sound == ChatClient::Sound::Success ? QStringLiteral("pyleen")
                                                           : QStringLiteral("glassShattering"));
    });
    connect(
        client, &ChatClient::historyAppended, this,
        [](const QString& prompt, const QString& response) { appendHistory(prompt, response); });
    connect(client, &ChatClient::apiKeyRejected, this, [this](const QString& message) {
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
    if (!m_client->currentEndpoint().hasAcceptableKey()) {
        showAlert(tr("Wrong ChatGPT API_KEY."));
        gearButtonClicked();
    }
}

void ChatController::orderOutChatGPTPanel() {
    if (m_panel) m_panel->hide();
}

void ChatController::submitButtonClicked() {
    ChatPanel* panel = chatGPTPanel();
    m_client->submitButtonClicked(panel->promptTextView->toPlainText(),
                                  panel->selectedTemperatureSegment());
}

void ChatController::startWaitIndicator() {
    ChatPanel* panel = chatGPTPanel();
    panel->submitButton->setEnabled(false);
    panel->submitButton->setIcon(QIcon());
    panel->progressIndicator->start();
    setAbortRole(AbortRole::Abort);
}

void ChatController::stopWaitIndicator() {
    ChatPanel* panel = chatGPTPanel();
    panel->progressIndicator->stop();
    panel->submitButton->setEnabled(true);
    panel->submitButton->setIcon(QIcon(QStringLiteral(":/images/paperPlane.svg")));
    const bool hasAnswer = !m_client->messageContent().isEmpty();
    panel->exportButton->setVisible(hasAnswer);
    setAbortRole(hasAnswer ? AbortRole::SpeechStart : AbortRole::Hidden);
}

void ChatController::clearPromptClicked(bool optionHeld) {
    if (!optionHeld) m_client->context().clear();
    chatGPTPanel()->promptInfoLabel->clear();
    replacePromptText(QString());
    if (!optionHeld) clearAssistantView();
    stopWaitIndicator();
    if (!optionHeld) m_sounds->play(QStringLiteral("broom"));
}

void ChatController::clearResult() {
    chatGPTPanel()->promptInfoLabel->clear();
    replacePromptText(QString());
    clearAssistantView();
}

void ChatController::titleBarClicked() {
    const qint64 next = Settings().integerForKey(keys::ModelIndex) + 1;
    Settings().setInteger(keys::ModelIndex, next >= chatGPTModelList().size() ? 0 : next);
    modelDidChange();
}

void ChatController::modelDidChange() {
    const QString name = currentModel().name;
    ChatPanel* panel = chatGPTPanel();
    panel->setWindowTitle(name);
    panel->titleLabel->setText(name);
}

void ChatController::themeDidChange() {
    ChatPanel* panel = chatGPTPanel();
    const Appearance appearance = appearanceForTheme();
    if (appearance != Appearance::None) {
        m_panelAppearance = appearance;
        applyAppearance(panel, appearance);
    }
    panel->assistantWebView->setBackgroundColor(backgroundFor(pageStyle().appearance));
    redrawAssistantView();
}

void ChatController::fontDidChange() {
    m_gptFont = chatFontFromSettings();
    chatGPTPanel()->promptTextView->setFont(m_gptFont);
    redrawAssistantView();
}

void ChatController::soundButtonClicked() {
    const bool muted = chatGPTPanel()->soundButton->isChecked();
    Settings().setBool(keys::Sound, muted);
    if (!muted) m_sounds->playAlways(QStringLiteral("pyleen"));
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
    if (m_abortRole == AbortRole::Abort) m_client->abort();
}

void ChatController::setDesktopServices(SelectionCapture* capture, PasteBack* pasteBack) {
    m_selectionCapture = capture;
    m_pasteBack = pasteBack;
}

void ChatController::copySelectionClicked() {
    if (!m_selectionCapture) return;
    const QString captured = m_selectionCapture->getSelectedText();
    ChatPanel* panel = chatGPTPanel();
    QPlainTextEdit* prompt = panel->promptTextView;
    prompt->setTextCursor(insertCapturedSelection(prompt->textCursor(), captured));
    prompt->ensureCursorVisible();
    panel->raise();
    panel->activateWindow();
}

void ChatController::pasteToSelection() {
    if (!m_pasteBack) return;
    const QString& answer = m_client->messageContent();
    const bool plainTextOnly =
        isShiftKeyPressed() || Settings().boolForKey(keys::PastePlainTextOnly);
    m_pasteBack->pasteToSelection(answer, markDownToHTML(answer, pageStyle()), plainTextOnly);
}

bool ChatController::isShiftKeyPressed() {
    return QApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void ChatController::addArchiveButtonClicked() {
    const QString prompt = chatGPTPanel()->promptTextView->toPlainText();
    if (prompt.isEmpty()) return;
    pinExchange(prompt, m_client->messageContent());
    showInfoAlert(tr("To delete the item, select the menu item with Option-key."));
}

void ChatController::attachLibraryMenus() {
    ChatPanel* panel = m_panel;
    m_historyMenu =
        new HistoryMenu(HistoryList::Kind::History, panel->historyPopupButton->menu(), panel);
    m_archiveMenu =
        new HistoryMenu(HistoryList::Kind::Pins, panel->archivePopupButton->menu(), panel);
    for (HistoryMenu* menu : {m_historyMenu, m_archiveMenu})
        connect(menu, &HistoryMenu::restoreRequested, this, &ChatController::restoreExchange);
}

void ChatController::restoreExchange(const HistoryRecord& record) {
    ChatPanel* panel = chatGPTPanel();
    replacePromptText(record.prompt);
    drawHTML(markDownToHTML(record.response, pageStyle()));
    m_client->restoreAnswer(record.response);
    panel->responseInfoLabel->clear();
    panel->promptInfoLabel->clear();
    setAbortRole(AbortRole::SpeechStart);
    panel->exportButton->show();
}

void ChatController::showAlert(const QString& text) {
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
    if (chatGPTPanel()->assistantWebView->isDrawing()) {
        m_redrawPending = true;
        return;
    }
    m_redrawPending = false;
    drawHTML(markDownToHTML(m_client->messageContent(), pageStyle()));
}

void ChatController::clearAssistantView() {
    m_client->clearAssistantView();
}

void ChatController::onAnswerCleared() {
    ChatPanel* panel = chatGPTPanel();
    panel->responseInfoLabel->clear();
    drawHTML(styleBlock(pageStyle()));
    panel->exportButton->hide();
    if (m_abortRole == AbortRole::SpeechStart || m_abortRole == AbortRole::SpeechStop)
        setAbortRole(AbortRole::Hidden);
}

void ChatController::setAbortRole(AbortRole role) {
    m_abortRole = role;
    QToolButton* button = chatGPTPanel()->abortButton;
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

void ChatController::replacePromptText(const QString& text) {
    // One undoable edit, so Ctrl+Z brings the cleared prompt back.
    QTextCursor cursor(chatGPTPanel()->promptTextView->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void ChatController::drawHTML(const QString& page) {
    chatGPTPanel()->assistantWebView->drawHTML(page);
}

}  // namespace quippa
