#pragma once

#include <QString>

#include "core/shortcut_record.h"

namespace quippa {

// The shortcut as the XDG shortcuts convention writes a trigger ("CTRL+LOGO+o":
// modifiers, then the key's keysym name), which the desktop portal takes as the
// preferred keys. Empty when the key has no keysym.
QString xdgShortcutTrigger(const ShortcutRecord& shortcut);

}  // namespace quippa
