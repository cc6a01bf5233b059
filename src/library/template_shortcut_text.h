#pragma once

#include <QString>

namespace quippa {

// How a template's shortcut is shown: modifier symbols in the order ⇧⌃⌥⌘, then
// the key's name; empty when no shortcut is set. Kept here until the shared
// shortcut display string is available to the library.
QString templateShortcutText(const QString& keyEquivalent, qint64 modifiers);

}  // namespace quippa
