/*
 * Turns a stored shortcut into the text of an XDG shortcut trigger. keysymFor picks the keysym in
 * three steps: F1 to F35 by offset, then the table of special keys, then the first character of
 * keyEquivalent through xkbcommon. xdgShortcutTrigger puts the modifier names in a fixed order
 * (CTRL, ALT, SHIFT, LOGO) in front of the keysym name and joins them with '+'.
 */
#include "xdg_shortcut_trigger.h"

#include <xkbcommon/xkbcommon.h>

#include <QStringList>
#include <array>

#include "core/modifier_mapping.h"

namespace quippa {

namespace {

// Pairs a Qt key with its keysym; each Qt key appears once, so the first match is the only one.
struct KeyName {
    int qtKey;
    xkb_keysym_t keysym;
};

// Keys without a character of their own.
constexpr std::array SpecialKeys = {
    KeyName{Qt::Key_Escape, XKB_KEY_Escape},
    KeyName{Qt::Key_Tab, XKB_KEY_Tab},
    KeyName{Qt::Key_Backtab, XKB_KEY_ISO_Left_Tab},
    KeyName{Qt::Key_Backspace, XKB_KEY_BackSpace},
    KeyName{Qt::Key_Return, XKB_KEY_Return},
    KeyName{Qt::Key_Enter, XKB_KEY_KP_Enter},
    KeyName{Qt::Key_Up, XKB_KEY_Up},
    KeyName{Qt::Key_Down, XKB_KEY_Down},
    KeyName{Qt::Key_Left, XKB_KEY_Left},
    KeyName{Qt::Key_Right, XKB_KEY_Right},
    KeyName{Qt::Key_Insert, XKB_KEY_Insert},
    KeyName{Qt::Key_Delete, XKB_KEY_Delete},
    KeyName{Qt::Key_Home, XKB_KEY_Home},
    KeyName{Qt::Key_End, XKB_KEY_End},
    KeyName{Qt::Key_PageUp, XKB_KEY_Prior},
    KeyName{Qt::Key_PageDown, XKB_KEY_Next},
    KeyName{Qt::Key_Print, XKB_KEY_Print},
    KeyName{Qt::Key_Pause, XKB_KEY_Pause},
    KeyName{Qt::Key_Menu, XKB_KEY_Menu},
    KeyName{Qt::Key_Help, XKB_KEY_Help},
};

xkb_keysym_t keysymFor(const ShortcutRecord& shortcut) {
    const int qtKey = ShortcutRecord::qtKeyForStoredCode(shortcut.keyCode);
    // F keys are contiguous in both Qt and xkb: Qt::Key_F5 gives XKB_KEY_F1 + 4, which is
    // XKB_KEY_F5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return XKB_KEY_F1 + static_cast<xkb_keysym_t>(qtKey - Qt::Key_F1);
    for (const KeyName& key : SpecialKeys) {
        if (key.qtKey == qtKey) return key.keysym;
    }
    // As UCS-4, a character outside the BMP is one code point rather than a surrogate pair; only
    // the first is used.
    const QList<uint> characters = shortcut.keyEquivalent.toUcs4();
    // No character and no special key yields NoSymbol, which makes the trigger empty.
    return characters.isEmpty() ? XKB_KEY_NoSymbol : xkb_utf32_to_keysym(characters.front());
}

}  // namespace

QString xdgShortcutTrigger(const ShortcutRecord& shortcut) {
    const xkb_keysym_t keysym = keysymFor(shortcut);
    char name[64];
    // A result of zero or less means the keysym has no name, which also gives an empty trigger.
    if (keysym == XKB_KEY_NoSymbol || xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return {};
    const Qt::KeyboardModifiers modifiers = qtModifiersForFlags(shortcut.modifierFlags);
    QStringList parts;
    if (modifiers & Qt::ControlModifier) parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier) parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier) parts << QStringLiteral("SHIFT");
    // Qt's Meta modifier is the key the convention calls LOGO.
    if (modifiers & Qt::MetaModifier) parts << QStringLiteral("LOGO");
    parts << QString::fromLatin1(name);
    // Ctrl and Shift with the key 'o' give "CTRL+SHIFT+o"; F5 alone gives "F5".
    return parts.join(QLatin1Char('+'));
}

}  // namespace quippa
