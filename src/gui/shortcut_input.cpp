/*
 * Records a menu shortcut from the next key press and hands it to whoever asked.
 * orderFrontShortcutInputPanel makes this panel the application's cmd-key delegate, which starts
 * the capture. Key presses then reach delegate_handleMenuKey, which turns each into a
 * ShortcutRecord, checks it against the rules (asking the user through the alerts object where
 * needed) and shows it through setShortcutKey. Set passes the shown record to the requester's
 * shortcutChanged; Set, Cancel, closing and destruction all hide the panel, and hiding gives up
 * the delegate role only while this panel still holds it.
 */
#include "shortcut_input.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "alerts.h"
#include "core/shortcut_display_string.h"
#include "core/shortcut_mask.h"
#include "my_application.h"
#include "theme.h"

namespace quippa {

// The default answers come from the program-wide alert dialogs; a subclass overrides these three
// to answer without showing anything.
int ShortcutInputAlerts::runAlert(QWidget* parent, const QString& message,
                                  const QString& information) {
    return quippa::runAlert(parent, message, information);
}

int ShortcutInputAlerts::runConfirmAlert(QWidget* parent, const QString& message,
                                         const QString& information) {
    return quippa::runConfirmAlert(parent, message, information);
}

int ShortcutInputAlerts::runAlertWithButtons(QWidget* parent, const QString& message,
                                             const QString& information, const QString& first,
                                             const QString& second) {
    return quippa::runAlertWithButtons(parent, message, information, first, second);
}

// A null alerts object falls back to the default dialogs. The panel is a tool window that stays
// above the others.
ShortcutInput::ShortcutInput(std::unique_ptr<ShortcutInputAlerts> alerts)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint),
      m_alerts(alerts ? std::move(alerts) : std::make_unique<ShortcutInputAlerts>()) {
    setWindowTitle(tr("Shortcut"));
    // The field is read-only and never takes focus, so a key press is never typed into it; it only
    // shows what the capture recorded.
    m_shortcutTextField = new QLineEdit(this);
    m_shortcutTextField->setReadOnly(true);
    m_shortcutTextField->setAlignment(Qt::AlignCenter);
    m_shortcutTextField->setFocusPolicy(Qt::NoFocus);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& title, void (ShortcutInput::*action)()) {
        auto* button = new QPushButton(title, this);
        button->setFocusPolicy(Qt::NoFocus);  // keys belong to the capture
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    addButton(tr("Clear"), &ShortcutInput::clearClicked);
    buttons->addStretch();
    addButton(tr("Cancel"), &ShortcutInput::cancelClicked);
    addButton(tr("Set"), &ShortcutInput::setClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Press the new shortcut:"), this));
    layout->addWidget(m_shortcutTextField);
    layout->addLayout(buttons);
}

// Ends the capture first, so the application is not left with a destroyed panel as its delegate.
ShortcutInput::~ShortcutInput() {
    orderOutShortcutInputPanel();
}

// Made on first call with the default alerts. At aboutToQuit it is deleted and the pointer set
// back to null, so a later call builds a new panel rather than returning a dangling one.
ShortcutInput& ShortcutInput::sharedInstance() {
    static ShortcutInput* instance = nullptr;
    if (!instance) {
        instance = new ShortcutInput;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

// The theme's appearance is applied again on every show, so the panel follows the theme in force
// at the time. Becoming the cmd-key delegate is what routes key presses to delegate_handleMenuKey.
void ShortcutInput::orderFrontShortcutInputPanel() {
    applyAppearance(this, appearanceForTheme());
    show();
    raise();
    activateWindow();
    MyApplication::instance().setCmdKeyDelegate(this);
}

void ShortcutInput::orderOutShortcutInputPanel() {
    hide();
    // The delegate is cleared only when it is still this panel, so hiding never ends a capture
    // that some other delegate has taken over.
    if (isCapturing()) MyApplication::instance().setCmdKeyDelegate(nullptr);
}

bool ShortcutInput::isCapturing() const {
    return MyApplication::instance().cmdKeyDelegate() == this;
}

// Keeps the record and its display text together, so Set always hands over exactly what the field
// shows.
void ShortcutInput::setShortcutKey(const ShortcutRecord& shortcut) {
    m_shortcutDictionary = shortcut;
    m_shortcutTextField->setText(
        shortcutDisplayString(shortcut.keyEquivalent, shortcut.modifierFlags));
}

QString ShortcutInput::shownShortcut() const {
    return m_shortcutTextField->text();
}

// With no requester, Set only hides the panel. The requester is never cleared, so a later Set
// reports to the same one until setParentObject is called again.
void ShortcutInput::setClicked() {
    if (m_parentObject) m_parentObject->shortcutChanged(m_shortcutDictionary);
    orderOutShortcutInputPanel();
}

// Clearing only empties the shown shortcut; the requester learns of it only when Set is pressed.
void ShortcutInput::clearClicked() {
    setShortcutKey(ShortcutRecord{});
}

void ShortcutInput::cancelClicked() {
    orderOutShortcutInputPanel();
}

// Closing from the title bar ends the capture just as Cancel does.
void ShortcutInput::closeEvent(QCloseEvent* event) {
    orderOutShortcutInputPanel();
    QWidget::closeEvent(event);
}

bool ShortcutInput::delegate_handleMenuKey(QKeyEvent* event) {
    // Keys typed into the application's other windows during a capture go nowhere.
    if (!isActiveWindow()) return true;
    // An empty result means no complete shortcut yet, for example Ctrl held down on its own.
    const auto pressed = shortcutForKeyPress(event->key(), event->modifiers());
    if (!pressed) return true;  // a modifier on its own: wait for the key

    // W with Ctrl, with or without other modifiers, is never recorded. Only the alert's second
    // button closes the panel; any other answer keeps the capture and the shown shortcut as they
    // were.
    if (firstCharacter(pressed->keyEquivalent) == U'w' && maskHasCommand(pressed->modifierFlags)) {
        // Sets m_askingUser for as long as the alert runs and restores it on every way out of this
        // block, so isAskingUser is true only while the alert is open.
        QScopedValueRollback asking(m_askingUser, true);
        const int answer = m_alerts->runAlertWithButtons(
            this, tr("Can't assign Ctrl+W."),
            tr("Ctrl+W is the fixed shortcut for 'Close'. Do you mean to close this panel?"),
            tr("Cancel"), tr("Close this Panel"));
        if (answer != AlertSecondButtonReturn) return true;
        cancelClicked();
        // The press is reported as not consumed once the panel is hidden.
        return false;
    }
    // A refused or declined key leaves the shown shortcut as it was.
    if (!refuseOrConfirm(*pressed)) return true;
    setShortcutKey(*pressed);
    return true;
}

// Whether the key may be recorded: a key without any modifier only when it is
// F1 to F13, one without Ctrl only when the user confirms it.
bool ShortcutInput::refuseOrConfirm(const ShortcutRecord& pressed) {
    // As in delegate_handleMenuKey, isAskingUser stays true while either alert below is open.
    QScopedValueRollback asking(m_askingUser, true);
    const char32_t c = firstCharacter(pressed.keyEquivalent);
    // For example, A with no modifier is refused. F5 with no modifier passes this check, but it
    // has no Ctrl either, so the confirm alert below still runs for it.
    if (pressed.modifierFlags == 0 && (c < keychar::F1 || c > keychar::F13)) {
        m_alerts->runAlert(this, tr("Any Modifier Key is not pressed!"),
                           tr("Modifier Key is indispensable for the menu shortcut."));
        return false;
    }
    if (!maskHasCommand(pressed.modifierFlags)) {
        // Every answer except the second button accepts the key.
        return m_alerts->runConfirmAlert(
                   this, tr("Ctrl Key is not pressed!"),
                   tr("It is recommended to use the Ctrl key. Are you sure?")) !=
               AlertSecondButtonReturn;
    }
    return true;
}

}  // namespace quippa
