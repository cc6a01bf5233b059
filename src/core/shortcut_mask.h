#pragma once

#include <QString>
#include <Qt>
#include <optional>

#include "shortcut_record.h"

namespace quippa {

// Characters the record uses for keys without a character of their own.
namespace keychar {
inline constexpr char32_t Enter = 0x03;
inline constexpr char32_t Backspace = 0x08;
inline constexpr char32_t Tab = 0x09;
inline constexpr char32_t Return = 0x0D;
inline constexpr char32_t BackTab = 0x19;
inline constexpr char32_t Escape = 0x1B;
inline constexpr char32_t F1 = 0xF704;
inline constexpr char32_t F13 = 0xF710;
// Characters from here on stand for function keys and count Shift in the mask.
inline constexpr char32_t FunctionKeyRangeStart = 0xF200;
}  // namespace keychar

// The first character (a whole code point) of a key equivalent; 0 when empty.
char32_t firstCharacter(const QString& keyEquivalent);

// The part of a key press's modifier flags that a shortcut stores and compares:
// Shift counts only for numeric-pad and function keys.
quint64 shortcutMask(quint64 modifierFlags, char32_t c);
inline bool maskHasCommand(quint64 mask) {
    return mask >= modifier::Command;
}

// The record of a key press (mask, key equivalent, stored key code), or nothing
// for a key that cannot be part of a shortcut.
std::optional<ShortcutRecord> shortcutForKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace quippa
