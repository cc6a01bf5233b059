/*
 * Converts a shortcut to and from the map used for storage, under the three keys named here.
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
}  // namespace

QVariantMap ShortcutRecord::toMap() const {
    // The unsigned fields are widened to signed variant types, and fromMap narrows them back.
    return {{KeyEquivalent, keyEquivalent},
            {ModifierFlags, static_cast<qlonglong>(modifierFlags)},
            {KeyCode, static_cast<int>(keyCode)}};
}

std::optional<ShortcutRecord> ShortcutRecord::fromMap(const QVariantMap& map) {
    const auto key = variantToString(map.value(KeyEquivalent));
    const auto flags = variantToInteger(map.value(ModifierFlags));
    const auto code = variantToInteger(map.value(KeyCode));
    // Any missing or unconvertible field, a negative value or a key code above 0xFFFF rejects the
    // whole record rather than clamping it; keyCode 70000 gives nullopt.
    if (!key || !flags || !code || *flags < 0 || *code < 0 || *code > 0xFFFF) return std::nullopt;
    return ShortcutRecord{*key, static_cast<quint64>(*flags), static_cast<quint16>(*code)};
}

ShortcutRecord ShortcutRecord::defaultPanelShortcut() {
    return {QStringLiteral("o"), modifier::Command | modifier::Control, QtKeyO};
}

}  // namespace quippa
