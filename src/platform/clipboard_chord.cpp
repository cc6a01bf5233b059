/*
 * Picks the chord that copies or pastes in a given application and presses it there.
 * clipboardChordFor checks the application name against two fixed terminal lists and otherwise
 * falls back to plain Ctrl. pressClipboardChord first activates the target window through the
 * Desktop and then sends the chord. It answers an explanation when either step fails.
 */
#include "clipboard_chord.h"

#include <array>

#include "desktop.h"

namespace quippa {

namespace {

// Terminals that copy and paste with Ctrl+Shift. Names match regardless of case, so
// "gnome-terminal" matches the entry "Gnome-terminal" as well.
constexpr std::array ControlShiftTerminals = {
    "Gnome-terminal",
    "gnome-terminal-server",
    "konsole",
    "Xfce4-terminal",
    "Tilix",
    "Terminator",
    "Alacritty",
    "kitty",
    "Lxterminal",
    "Mate-terminal",
    "qterminal",
    "terminology",
    "org.wezfurlong.wezterm",
    "foot",
    "st-256color",
    "St",
};

// Terminals whose copy and paste go through the primary selection only.
constexpr std::array TerminalsWithoutClipboardKeys = {"XTerm", "UXTerm", "URxvt", "Rxvt"};

template <std::size_t N>
bool listed(const std::array<const char*, N>& names, const QString& applicationName) {
    for (const char* name : names) {
        if (applicationName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

ClipboardChord clipboardChordFor(const QString& applicationName) {
    // The Ctrl+Shift list is checked first. A name on neither list, an empty one included, gets
    // plain Ctrl.
    if (listed(ControlShiftTerminals, applicationName)) return ClipboardChord::ControlShift;
    if (listed(TerminalsWithoutClipboardKeys, applicationName)) return ClipboardChord::None;
    return ClipboardChord::Control;
}

QString pressClipboardChord(Desktop& desktop, const WindowInfo& target, char letter,
                            ClipboardChord chord) {
    // The focus must move before the chord, since sendControlChord types into whatever window has
    // the focus.
    if (!desktop.activateWindow(target.id))
        return QStringLiteral("the window of %1 is gone or does not take the focus")
            .arg(target.applicationName);
    if (!desktop.sendControlChord(letter, chord == ClipboardChord::ControlShift))
        return QStringLiteral("Ctrl+%1 could not be sent").arg(QChar::fromLatin1(letter).toUpper());
    return {};
}

}  // namespace quippa
