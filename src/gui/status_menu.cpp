/*
 * Fills the tray menu from a set of callbacks. rebuild clears the menu, then adds the ChatGPT item
 * with the panel shortcut, the template items from attachTemplateMenuItems, a settings and help
 * submenu, and Quit. keySequenceFor turns a stored shortcut record into the QKeySequence the
 * ChatGPT item shows.
 */
#include "status_menu.h"

#include <QCoreApplication>
#include <QMenu>

#include "core/modifier_mapping.h"

namespace quippa {

namespace {

// StatusMenu is not a QObject and has no tr of its own; this gives its strings the
// "quippa::StatusMenu" translation context.
QString tr(const char* text) {
    return QCoreApplication::translate("quippa::StatusMenu", text);
}

void addItem(QMenu* menu, const QString& title, const std::function<void()>& action) {
    // The connection is bound to the menu, so it ends when the menu is destroyed. Clearing the
    // menu's actions drops the connections along with them.
    QObject::connect(menu->addAction(title), &QAction::triggered, menu, [action] { action(); });
}

}  // namespace

QKeySequence StatusMenu::keySequenceFor(const ShortcutRecord& shortcut) {
    // An unset record yields an empty sequence, which leaves the item with no shortcut.
    if (!shortcut.isSet()) return {};
    // The stored key code is first converted to a Qt key; the modifier flags are mapped
    // separately.
    const auto key = static_cast<Qt::Key>(ShortcutRecord::qtKeyForStoredCode(shortcut.keyCode));
    return QKeySequence(QKeyCombination(qtModifiersForFlags(shortcut.modifierFlags), key));
}

void StatusMenu::rebuild(QMenu* menu, const ShortcutRecord& panelShortcut) const {
    menu->clear();
    addItem(menu, QStringLiteral("ChatGPT"), m_actions.showChatGPTPanel);
    // The action addItem has just appended.
    QAction* chat = menu->actions().constLast();
    chat->setShortcut(keySequenceFor(panelShortcut));
    // Makes the shortcut text show in the menu even where the platform hides shortcuts in context
    // menus by default.
    chat->setShortcutVisibleInContextMenu(true);
    menu->addSeparator();
    // Without the callback no template items are added, and the two separators come next to each
    // other.
    if (m_actions.attachTemplateMenuItems) m_actions.attachTemplateMenuItems(menu);
    menu->addSeparator();

    QMenu* others = menu->addMenu(tr("Setting and Others"));
    addItem(others, tr("Check for Update..."), m_actions.checkForUpdate);
    addItem(others, tr("Setting..."), m_actions.showPreferences);
    others->addSeparator();
    addItem(others, tr("Show Manual"), m_actions.showManual);
    addItem(others, tr("Show FAQ"), m_actions.showFAQ);
    addItem(others, tr("Product Page"), m_actions.showProductPage);
    others->addSeparator();
    addItem(others, tr("About Quippa"), m_actions.showAboutPanel);

    addItem(menu, tr("Quit"), m_actions.quit);
}

}  // namespace quippa
