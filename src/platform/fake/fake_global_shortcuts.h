#pragma once

#include "platform/global_shortcuts.h"

namespace quippa {

// Registers shortcuts in memory; shortcuts marked as taken by another program
// fail to register the way a real collision does.
class FakeGlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT
public:
    using GlobalShortcuts::GlobalShortcuts;

    QList<ShortcutRecord> setShortcuts(const QList<ShortcutRecord>& shortcuts) override;

    void takeByAnotherProgram(const ShortcutRecord& shortcut) { m_taken << shortcut; }
    QList<ShortcutRecord> registered() const { return m_registered; }
    // A press of a key anywhere on the desktop: reaches Quippa when registered.
    void press(int qtKey, Qt::KeyboardModifiers modifiers, const ShortcutRecord& asRecorded);

private:
    QList<ShortcutRecord> m_registered;
    QList<ShortcutRecord> m_taken;
};

}  // namespace quippa
