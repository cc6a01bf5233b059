#include "shortcut_mask.h"

#include <array>

#include "modifier_mapping.h"

namespace quippa {

namespace {

constexpr quint64 MaskWithShift =
    modifier::Shift | modifier::Control | modifier::Option | modifier::Command;
constexpr quint64 MaskWithoutShift = modifier::Control | modifier::Option | modifier::Command;

struct SpecialKey {
    int qtKey;
    char32_t character;
};

// Keys without a character, written as the private-use codes of the original
// platform (or a control character) so that the display table applies unchanged.
constexpr std::array SpecialKeys = {
    SpecialKey{Qt::Key_Escape, keychar::Escape},
    SpecialKey{Qt::Key_Tab, keychar::Tab},
    SpecialKey{Qt::Key_Backtab, keychar::BackTab},
    SpecialKey{Qt::Key_Backspace, keychar::Backspace},
    SpecialKey{Qt::Key_Return, keychar::Return},
    SpecialKey{Qt::Key_Enter, keychar::Enter},
    SpecialKey{Qt::Key_Up, 0xF700},
    SpecialKey{Qt::Key_Down, 0xF701},
    SpecialKey{Qt::Key_Left, 0xF702},
    SpecialKey{Qt::Key_Right, 0xF703},
    SpecialKey{Qt::Key_Insert, 0xF727},
    SpecialKey{Qt::Key_Delete, 0xF728},
    SpecialKey{Qt::Key_Home, 0xF729},
    SpecialKey{Qt::Key_End, 0xF72B},
    SpecialKey{Qt::Key_PageUp, 0xF72C},
    SpecialKey{Qt::Key_PageDown, 0xF72D},
    SpecialKey{Qt::Key_Print, 0xF72E},
    SpecialKey{Qt::Key_ScrollLock, 0xF72F},
    SpecialKey{Qt::Key_Pause, 0xF730},
    SpecialKey{Qt::Key_SysReq, 0xF731},
    SpecialKey{Qt::Key_Menu, 0xF735},
    SpecialKey{Qt::Key_Clear, 0xF739},
    SpecialKey{Qt::Key_Help, 0xF746},
};

// The characters of a key ignoring modifiers other than Shift; special keys give
// their private-use or control character. Empty for keys that cannot be part of
// a shortcut (modifiers alone, unknown keys).
QString keyEquivalentForQtKey(int qtKey, bool shift) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35) {
        const char32_t c = keychar::F1 + static_cast<char32_t>(qtKey - Qt::Key_F1);
        return QString::fromUcs4(&c, 1);
    }
    for (const SpecialKey& key : SpecialKeys) {
        if (key.qtKey == qtKey) return QString::fromUcs4(&key.character, 1);
    }
    // Qt names character keys by their upper-case character; Shift decides the case.
    if (qtKey < Qt::Key_Space || qtKey >= Qt::Key_Escape) return {};
    const char32_t c = static_cast<char32_t>(qtKey);
    QString text = QString::fromUcs4(&c, 1);
    return shift ? text.toUpper() : text.toLower();
}

}  // namespace

char32_t firstCharacter(const QString& keyEquivalent) {
    if (keyEquivalent.isEmpty()) return 0;
    const QChar first = keyEquivalent.front();
    if (first.isHighSurrogate() && keyEquivalent.size() > 1 && keyEquivalent[1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, keyEquivalent[1]);
    return first.unicode();
}

quint64 shortcutMask(quint64 modifierFlags, char32_t c) {
    if ((modifierFlags & modifier::NumericPad) || c >= keychar::FunctionKeyRangeStart)
        return modifierFlags & MaskWithShift;
    return modifierFlags & MaskWithoutShift;
}

std::optional<ShortcutRecord> shortcutForKeyPress(int qtKey, Qt::KeyboardModifiers modifiers) {
    const QString keyEquivalent = keyEquivalentForQtKey(qtKey, modifiers & Qt::ShiftModifier);
    const quint16 keyCode = ShortcutRecord::storedKeyCode(qtKey);
    if (keyEquivalent.isEmpty() || keyCode == 0) return std::nullopt;
    const quint64 mask = shortcutMask(modifierFlagsForQt(modifiers), firstCharacter(keyEquivalent));
    return ShortcutRecord{keyEquivalent, mask, keyCode};
}

}  // namespace quippa
