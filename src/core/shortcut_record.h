#pragma once

#include <QString>
#include <QVariantMap>

namespace quippa {

// Modifier bits as the shortcut record stores them. On Linux, Ctrl is the
// Command bit, Super the Control bit and Alt the Option bit.
namespace modifier {
inline constexpr quint64 Shift = 0x20000;
inline constexpr quint64 Control = 0x40000;
inline constexpr quint64 Option = 0x80000;
inline constexpr quint64 Command = 0x100000;
inline constexpr quint64 NumericPad = 0x200000;
}  // namespace modifier

// One keyboard shortcut. Shortcuts compare by mask and key code only; the key
// equivalent is for display and tells whether a shortcut is set at all.
struct ShortcutRecord {
    QString keyEquivalent;
    quint64 modifierFlags = 0;
    quint16 keyCode = 0;  // Qt key code as stored, see storedKeyCode

    bool isSet() const { return !keyEquivalent.isEmpty(); }
    bool matches(const ShortcutRecord& other) const {
        return modifierFlags == other.modifierFlags && keyCode == other.keyCode;
    }
    friend bool operator==(const ShortcutRecord&, const ShortcutRecord&) = default;

    QVariantMap toMap() const;
    // The record stored in a map, or nothing when a key is missing or has the wrong type.
    static std::optional<ShortcutRecord> fromMap(const QVariantMap& map);

    // The 16-bit code stored for a Qt key. Qt's special keys (0x01000000 + n) are
    // stored as 0xE000 + n: cut to 16 bits, F1 would equal the key "0" and Escape
    // no key at all. Keys that fit neither form give 0.
    static quint16 storedKeyCode(int qtKey);
    // The Qt key a stored code stands for.
    static int qtKeyForStoredCode(quint16 code);

    // Ctrl+Super+O: the panel shortcut of a fresh installation.
    static ShortcutRecord defaultPanelShortcut();
};

}  // namespace quippa
