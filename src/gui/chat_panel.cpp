/*
 * Builds the floating chat panel's widgets and turns a few raw input events into the panel's
 * signals. The constructor stacks a title row (menu button and model title), a hint line and a
 * vertical splitter holding the prompt area above the response area; the two private builders
 * create those areas and fill the public widget pointers. Only layout and starting values are set
 * here, and no button is connected to an action in this class. An event filter on the title label
 * and the prompt turns a click and Ctrl+Return into titleClicked and sendRequested, and Escape on
 * the panel becomes hideRequested.
 */
#include "chat_panel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "response_view.h"
#include "spinner.h"

namespace quippa {

namespace {

// Makes the flat, auto-raised tool button used for every small control of the panel, owned by the
// given parent so it is deleted with it.
QToolButton* toolButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Qt::Tool keeps the panel a tool window, and the stays-on-top hint keeps it above the application
// whose text it works with; the window is first sized 560 by 680.
ChatPanel::ChatPanel(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ChatGPTPanel"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quippa-tray.svg")));
    resize(560, 680);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    titleLabel = new QLabel(this);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setCursor(Qt::PointingHandCursor);
    titleLabel->setToolTip(tr("Click to use the next model"));
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    // The label cannot be clicked by itself, so eventFilter watches it and turns a mouse release
    // into titleClicked.
    titleLabel->installEventFilter(this);
    menuButton = toolButton(QStringLiteral("☰"), tr("Quippa menu"), this);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // The menu button and the hint below it stay hidden until showTrayMenuInPanel puts a menu on
    // the button.
    menuButton->hide();
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(menuButton);
    titleRow->addWidget(titleLabel, 1);
    layout->addLayout(titleRow);
    noTrayHint = new QLabel(this);
    noTrayHint->setWordWrap(true);
    noTrayHint->hide();
    layout->addWidget(noTrayHint);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    // Neither area can be dragged to zero height; with stretch factors 1 and 3, extra height goes
    // a quarter to the prompt and three quarters to the answer, so 400 spare pixels become 100 and
    // 300.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildPromptArea());
    splitter->addWidget(buildResponseArea());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);
}

// Shows the given menu on the title row's button and the hint text under it; calling it again
// replaces both.
void ChatPanel::showTrayMenuInPanel(QMenu* menu, const QString& hint) {
    menuButton->setMenu(menu);
    menuButton->show();
    noTrayHint->setText(hint);
    noTrayHint->show();
}

QWidget* ChatPanel::buildPromptArea() {
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    promptTextView = new QPlainTextEdit(area);
    promptTextView->setPlaceholderText(tr("Ask anything; Ctrl+Return sends"));
    // Watched so that Ctrl+Return sends instead of inserting a line break; plain Return still
    // types a new line.
    promptTextView->installEventFilter(this);
    layout->addWidget(promptTextView, 1);

    auto* row = new QHBoxLayout();
    promptInfoLabel = new QLabel(area);
    row->addWidget(promptInfoLabel, 1);

    copySelectionButton = toolButton(
        tr("Selection"), tr("Insert the text selected in the application you came from"), area);
    row->addWidget(copySelectionButton);

    templatePopupButton =
        toolButton(tr("Templates"), tr("Run a template (Shift: text only, Alt: edit it)"), area);
    historyPopupButton = toolButton(tr("History"), tr("Earlier questions and answers"), area);
    archivePopupButton = toolButton(tr("Pins"), tr("Pinned answers"), area);
    // Each popup button opens its own menu on press, with no separate arrow; the menu starts empty
    // and is owned by the button.
    for (QToolButton* popup : {templatePopupButton, historyPopupButton, archivePopupButton}) {
        popup->setPopupMode(QToolButton::InstantPopup);
        popup->setMenu(new QMenu(popup));
        row->addWidget(popup);
    }

    // Exclusive group whose button ids 0, 1 and 2 are the indexes into the temperature labels, so
    // selectedTemperatureSegment returns 0 to 2.
    temperatureControl = new QButtonGroup(area);
    temperatureControl->setExclusive(true);
    const char* temperatures[] = {"0.2", "0.7", "1.0"};
    for (int segment = 0; segment < 3; ++segment) {
        auto* button = new QToolButton(area);
        button->setText(QString::fromLatin1(temperatures[segment]));
        button->setCheckable(true);
        button->setToolTip(tr("Temperature: lower is more focused, higher more varied"));
        temperatureControl->addButton(button, segment);
        row->addWidget(button);
    }
    // The middle segment, labelled 0.7, is selected when the panel is built.
    temperatureControl->button(1)->setChecked(true);

    clearButton =
        toolButton(tr("Clear"), tr("Clear the conversation (Alt: only the prompt)"), area);
    row->addWidget(clearButton);

    submitButton = new QPushButton(area);
    submitButton->setIcon(QIcon(QStringLiteral(":/images/paperPlane.svg")));
    submitButton->setIconSize(QSize(22, 22));
    submitButton->setMinimumSize(48, 32);
    submitButton->setToolTip(tr("Send (Ctrl+Return)"));
    // The spinner is a child of the send button, so it is drawn over that button.
    progressIndicator = new Spinner(submitButton);
    row->addWidget(submitButton);
    layout->addLayout(row);
    return area;
}

QWidget* ChatPanel::buildResponseArea() {
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    assistantWebView = new ResponseView(area);
    assistantWebView->setMinimumHeight(120);
    layout->addWidget(assistantWebView, 1);

    auto* row = new QHBoxLayout();
    responseInfoLabel = new QLabel(area);
    // The label can be selected with the mouse, so its text, such as a paste failure, can be
    // copied.
    responseInfoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    responseInfoLabel->setWordWrap(true);
    row->addWidget(responseInfoLabel, 1);
    // The abort button is given no tooltip here, and its text is shown beside any icon it is
    // given.
    abortButton = toolButton(tr("Abort"), QString(), area);
    abortButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton = toolButton(tr("Export"), tr("Save the question and answer to a file"), area);
    addArchiveButton = toolButton(tr("Pin"), tr("Pin this question and answer"), area);
    pasteButton = toolButton(tr("Paste"),
                             tr("Paste the answer into the application you came from "
                                "(Shift: as plain text)"),
                             area);
    soundButton = toolButton(tr("Mute"), tr("Sounds off"), area);
    // Checkable so that its checked state can stand for sounds being muted.
    soundButton->setCheckable(true);
    helpButton = toolButton(QStringLiteral("?"), tr("Help"), area);
    gearButton = toolButton(tr("Settings"), tr("Preferences"), area);
    // Buttons are added left to right in this order, which is how they appear after the info
    // label.
    for (QToolButton* button : {abortButton, pasteButton, exportButton, addArchiveButton,
                                soundButton, helpButton, gearButton})
        row->addWidget(button);
    layout->addLayout(row);
    return area;
}

// QButtonGroup::checkedId gives -1 when no button of the group is checked.
int ChatPanel::selectedTemperatureSegment() const {
    return temperatureControl->checkedId();
}

// Events consumed here return true and never reach the label or the prompt; everything else goes
// to the base filter.
bool ChatPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleLabel && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT titleClicked();
        return true;
    }
    if (watched == promptTextView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Both the main Return key and the keypad Enter count, and only with Control held; other
        // modifiers held at the same time do not stop it.
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            Q_EMIT sendRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Escape only asks to be hidden through hideRequested; the panel does not hide itself, and every
// other key goes to QWidget's handling.
void ChatPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT hideRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quippa
