#pragma once

#include <QString>

namespace quippa {

// The keys that copy and paste in an application. Terminals read Ctrl+C as
// "interrupt": most copy with Ctrl+Shift+C, and some have no such keys at all,
// where sending Ctrl+C would stop the user's running command.
enum class ClipboardChord { Control, ControlShift, None };

// The chord for an application, by its window class or process name.
ClipboardChord clipboardChordFor(const QString& applicationName);

}  // namespace quippa
