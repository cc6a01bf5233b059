#pragma once

#include "global_shortcuts.h"

namespace quippa {

// Global shortcuts where the desktop gives none to programs: each one is
// reported as unavailable (the desktop's own shortcut settings can run
// `quippa --show` instead).
class UnavailableGlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT
public:
    using GlobalShortcuts::GlobalShortcuts;

    QList<ShortcutRecord> setShortcuts(const QList<ShortcutRecord>& shortcuts) override {
        QList<ShortcutRecord> unavailable = shortcuts;
        unavailable.removeIf([](const ShortcutRecord& shortcut) { return !shortcut.isSet(); });
        return unavailable;
    }
    ShortcutBinding binding() const override { return ShortcutBinding::DesktopSettings; }
};

}  // namespace quippa
