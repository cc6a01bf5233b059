#pragma once

#include <QString>

namespace quippa {

class Desktop;
struct WindowInfo;

// The keys that copy and paste in an application. Terminals read Ctrl+C as
// "interrupt": most copy with Ctrl+Shift+C, and some have no such keys at all,
// where sending Ctrl+C would stop the user's running command.
enum class ClipboardChord { Control, ControlShift, None };

// The chord for an application, by its window class or process name.
ClipboardChord clipboardChordFor(const QString& applicationName);

// Brings the window forward and presses the chord with the letter ('c', 'v')
// there. Empty when sent, else why not.
QString pressClipboardChord(Desktop& desktop, const WindowInfo& target, char letter,
                            ClipboardChord chord);

}  // namespace quippa
