/*
 * Keeps shortcut registration in memory. setShortcuts replaces the registered list, skipping unset
 * records and refusing any that match one marked as taken. press emits activated only when its
 * record matches a registered one. Desktop triggers are looked up by the first stored match.
 */
#include "fake_global_shortcuts.h"

#include <algorithm>

namespace quippa {

namespace {
bool containsShortcut(const QList<ShortcutRecord>& list, const ShortcutRecord& shortcut) {
    return std::any_of(list.begin(), list.end(),
                       [&](const ShortcutRecord& entry) { return entry.matches(shortcut); });
}
}  // namespace

QList<ShortcutRecord> FakeGlobalShortcuts::setShortcuts(const QList<ShortcutRecord>& shortcuts) {
    // Each call starts over, so a shortcut left out of the new list stops reaching press.
    m_registered.clear();
    QList<ShortcutRecord> failed;
    for (const ShortcutRecord& shortcut : shortcuts) {
        if (!shortcut.isSet()) continue;
        if (containsShortcut(m_taken, shortcut))
            failed << shortcut;
        else
            m_registered << shortcut;
    }
    return failed;
}

QString FakeGlobalShortcuts::desktopTrigger(const ShortcutRecord& shortcut) const {
    // Triggers are appended and never replaced, so for a shortcut given keys twice, the first keys
    // win.
    for (const auto& [bound, keys] : m_triggers) {
        if (bound.matches(shortcut)) return keys;
    }
    return {};
}

void FakeGlobalShortcuts::setBinding(ShortcutBinding binding) {
    m_binding = binding;
    Q_EMIT bindingChanged();
}

void FakeGlobalShortcuts::setDesktopTrigger(const ShortcutRecord& shortcut, const QString& keys) {
    m_triggers.append({shortcut, keys});
    Q_EMIT bindingChanged();
}

void FakeGlobalShortcuts::press(int qtKey, Qt::KeyboardModifiers modifiers,
                                const ShortcutRecord& asRecorded) {
    if (containsShortcut(m_registered, asRecorded)) Q_EMIT activated(qtKey, modifiers);
}

}  // namespace quippa
