#pragma once

#include <QKeySequence>
#include <functional>

#include "core/shortcut_record.h"

class QMenu;

namespace quippa {

// What the tray menu's items do.
struct StatusMenuActions {
    std::function<void()> showChatGPTPanel;
    // Appends the template items: the one place where they enter the menu.
    std::function<void(QMenu*)> attachTemplateMenuItems;
    std::function<void()> checkForUpdate;
    std::function<void()> showPreferences;
    std::function<void()> showManual;
    std::function<void()> showFAQ;
    std::function<void()> showProductPage;
    std::function<void()> showAboutPanel;
    std::function<void()> quit;
};

// Fills the tray menu (and the panel's menu where there is no tray) afresh
// each time it opens, so it always shows the current templates and shortcut.
class StatusMenu {
public:
    explicit StatusMenu(StatusMenuActions actions) : m_actions(std::move(actions)) {}

    void rebuild(QMenu* menu, const ShortcutRecord& panelShortcut) const;

    // The stored shortcut as a menu shows it; empty when none is set.
    static QKeySequence keySequenceFor(const ShortcutRecord& shortcut);

private:
    StatusMenuActions m_actions;
};

}  // namespace quippa
