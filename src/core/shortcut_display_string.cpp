/*
 * Turns a stored key equivalent and modifier mask into the text a user sees: modifier symbols in
 * the order ⇧⌃⌥⌘, then the key's name. keyName tries the control-character table, the named-key
 * table and the function-key range, and finally upper-cases the character.
 */
#include "shortcut_display_string.h"

#include <unicode/uchar.h>

#include <QCoreApplication>
#include <array>

#include "shortcut_mask.h"

namespace quippa {

namespace {

constexpr std::array<const char*, 33> ControlCharacterNames = {
    "[nul]",  "[SOH]", "[STX]", "\u2324", "[EOT]",  "[ENQ]",   "[ACK]", "[BEL]", "\u232B",
    "\u21E5", "[LF]",  "[VT]",  "[FF]",   "\u21A9", "[SO]",    "[SI]",  "[DLE]", "[DC1]",
    "[DC2]",  "[DC3]", "[DC4]", "[NAK]",  "[SYN]",  "[ETB]",   "[CAN]", "[EM]",  "[SUB]",
    "[esc]",  "[FS]",  "[GS]",  "[RS]",   "[US]",   "[space]",
};

struct NamedKey {
    char32_t character;
    const char* name;
};

constexpr std::array NamedKeys = {
    NamedKey{0x7F, "[delete]"}, NamedKey{0xF700, "\u2191"},  NamedKey{0xF701, "\u2193"},
    NamedKey{0xF702, "\u2190"}, NamedKey{0xF703, "\u2192"},  NamedKey{0xF728, "\u2326"},
    NamedKey{0xF729, "\u2196"}, NamedKey{0xF72B, "\u2198"},  NamedKey{0xF72C, "\u21DE"},
    NamedKey{0xF72D, "\u21DF"}, NamedKey{0xF739, "[clrLN]"}, NamedKey{0xF746, "[HELP]"},
};

constexpr char32_t LastFunctionKey = 0xF726;  // F35

QString keyName(char32_t c) {
    // Characters below 33 index the table directly, so 32 gives [space].
    if (c < ControlCharacterNames.size()) return QString::fromUtf8(ControlCharacterNames[c]);
    for (const NamedKey& key : NamedKeys) {
        if (key.character == c) return QString::fromUtf8(key.name);
    }
    if (c >= keychar::F1 && c <= LastFunctionKey)
        return QCoreApplication::translate("Quippa", "[F%1]").arg(c - (keychar::F1 - 1));
    // Any other character is shown upper-cased, so q reads as Q.
    const char32_t upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
    return QString::fromUcs4(&upper, 1);
}

}  // namespace

QString shortcutDisplayString(const QString& keyEquivalent, quint64 mask) {
    if (keyEquivalent.isEmpty()) return {};
    const char32_t c = firstCharacter(keyEquivalent);
    QString text;
    // An upper-case key shows ⇧ even without the Shift bit: A with Command gives ⇧⌘A, while a with
    // Command gives ⌘A.
    if (u_isUUppercase(static_cast<UChar32>(c)) || (mask & modifier::Shift)) text += QChar(0x21E7);
    if (mask & modifier::Control) text += QChar(0x2303);
    if (mask & modifier::Option) text += QChar(0x2325);
    if (mask & modifier::Command) text += QChar(0x2318);
    return text + keyName(c);
}

}  // namespace quippa
