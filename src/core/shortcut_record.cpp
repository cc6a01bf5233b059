/*
 * Converts shortcut records to and from settings maps and maps Qt key codes into a 16-bit stored
 * form. A record built from a key press and one read back from settings then compare equal under
 * matches. fromMap checks every field through the strict variant conversions, so one bad value
 * rejects the whole record.
 */
#include "shortcut_record.h"

#include <optional>

#include "variant_conversion.h"

namespace quippa {

namespace {
constexpr char KeyEquivalent[] = "keyEquivalent";
constexpr char ModifierFlags[] = "modifierFlags";
constexpr char KeyCode[] = "keyCode";
constexpr quint16 QtKeyO = 0x4f;
constexpr int QtSpecialKeyBase = 0x01000000;
constexpr int StoredSpecialKeyBase = 0xE000;
constexpr int StoredSpecialKeyCount = 0x1000;
}  // namespace

// Example: qtKey 0x01000030 gives special 0x30 and is stored as 0xE030.
quint16 ShortcutRecord::storedKeyCode(int qtKey) {
    const int special = qtKey - QtSpecialKeyBase;
    if (special >= 0 && special < StoredSpecialKeyCount)
        return static_cast<quint16>(StoredSpecialKeyBase + special);
    // Plain keys keep their value unless it falls in 0xE000..0xEFFF, where it would collide with a
    // stored special key. Those keys, zero, negatives and values above 0xFFFF all give 0.
    const bool character =
        qtKey > 0 && qtKey < 0x10000 &&
        (qtKey < StoredSpecialKeyBase || qtKey >= StoredSpecialKeyBase + StoredSpecialKeyCount);
    return character ? static_cast<quint16>(qtKey) : 0;
}

int ShortcutRecord::qtKeyForStoredCode(quint16 code) {
    // Reverses storedKeyCode: 0xE030 gives back 0x01000030, and any other code, 0 included, comes
    // back unchanged.
    const int special = code - StoredSpecialKeyBase;
    if (special >= 0 && special < StoredSpecialKeyCount) return QtSpecialKeyBase + special;
    return code;
}

QVariantMap ShortcutRecord::toMap() const {
    return {{KeyEquivalent, keyEquivalent},
            {ModifierFlags, static_cast<qlonglong>(modifierFlags)},
            {KeyCode, static_cast<int>(keyCode)}};
}

std::optional<ShortcutRecord> ShortcutRecord::fromMap(const QVariantMap& map) {
    const auto key = variantToString(map.value(KeyEquivalent));
    const auto flags = variantToInteger(map.value(ModifierFlags));
    const auto code = variantToInteger(map.value(KeyCode));
    // Negative flags, or a code outside 16 bits, reject the record. An empty key equivalent passes
    // and gives an unset record.
    if (!key || !flags || !code || *flags < 0 || *code < 0 || *code > 0xFFFF) return std::nullopt;
    return ShortcutRecord{*key, static_cast<quint64>(*flags), static_cast<quint16>(*code)};
}

ShortcutRecord ShortcutRecord::defaultPanelShortcut() {
    return {QStringLiteral("o"), modifier::Command | modifier::Control, QtKeyO};
}

}  // namespace quippa
