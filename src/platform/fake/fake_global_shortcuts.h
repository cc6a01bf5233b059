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
    ShortcutBinding binding() const override { return m_binding; }
    QString desktopTrigger(const ShortcutRecord& shortcut) const override;

    // The desktop turns to binding shortcuts itself (or leaves it to its settings).
    void setBinding(ShortcutBinding binding);
    // The desktop reports the keys it bound for a shortcut.
    void setDesktopTrigger(const ShortcutRecord& shortcut, const QString& keys);

    void takeByAnotherProgram(const ShortcutRecord& shortcut) { m_taken << shortcut; }
    QList<ShortcutRecord> registered() const { return m_registered; }
    // A press of a key anywhere on the desktop: reaches Quippa when registered.
    void press(int qtKey, Qt::KeyboardModifiers modifiers, const ShortcutRecord& asRecorded);

private:
    QList<ShortcutRecord> m_registered;
    QList<ShortcutRecord> m_taken;
    ShortcutBinding m_binding = ShortcutBinding::KeyGrabs;
    QList<std::pair<ShortcutRecord, QString>> m_triggers;
};

}  // namespace quippa
