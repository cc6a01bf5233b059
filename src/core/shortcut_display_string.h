#pragma once

#include <QString>

namespace quippa {

// What a shortcut looks like to the user: modifier symbols (⇧⌃⌥⌘) and the key's
// name; the empty string when no key is set.
QString shortcutDisplayString(const QString& keyEquivalent, quint64 mask);

}  // namespace quippa
