/*
 * Formats a template's shortcut for display from its key equivalent and modifier mask. Only the
 * first code point of the key equivalent is used. templateShortcutText picks the modifier symbols,
 * and keyName turns the key into a symbol, a bracketed name or the character itself.
 */
#include "template_shortcut_text.h"

#include <QStringList>

#include "shortcut_record.h"

namespace quippa {

namespace {

QString keyName(char32_t c) {
    static const char* const controlNames[32] = {
        "[nul]",  "[SOH]",  "[STX]", "\u2324", "[EOT]", "[ENQ]",  "[ACK]", "[BEL]",
        "\u232B", "\u21E5", "[LF]",  "[VT]",   "[FF]",  "\u21A9", "[SO]",  "[SI]",
        "[DLE]",  "[DC1]",  "[DC2]", "[DC3]",  "[DC4]", "[NAK]",  "[SYN]", "[ETB]",
        "[CAN]",  "[EM]",   "[SUB]", "[esc]",  "[FS]",  "[GS]",   "[RS]",  "[US]"};
    // Codes below 32 are looked up in the table by their value.
    if (c < 32) return QString::fromUtf8(controlNames[c]);
    switch (c) {
        case 32:
            return QStringLiteral("[space]");
        case 127:
            return QStringLiteral("[delete]");
        // These private-use code points have fixed names. The range from 0xF704 to 0xF726 is
        // handled after the switch.
        case 0xF700:
            return QStringLiteral("\u2191");
        case 0xF701:
            return QStringLiteral("\u2193");
        case 0xF702:
            return QStringLiteral("\u2190");
        case 0xF703:
            return QStringLiteral("\u2192");
        case 0xF728:
            return QStringLiteral("\u2326");
        case 0xF729:
            return QStringLiteral("\u2196");
        case 0xF72B:
            return QStringLiteral("\u2198");
        case 0xF72C:
            return QStringLiteral("\u21DE");
        case 0xF72D:
            return QStringLiteral("\u21DF");
        case 0xF739:
            return QStringLiteral("[clrLN]");
        case 0xF746:
            return QStringLiteral("[HELP]");
        default:
            break;
    }
    // Numbered from the start of the range: 0xF704 gives "[F1]" and 0xF726 gives "[F35]".
    if (c >= 0xF704 && c <= 0xF726) return QStringLiteral("[F%1]").arg(c - 0xF703);
    // ASCII letters are shown in upper case, so "q" and "Q" both end in "Q". Other characters,
    // including those beyond the BMP, are shown as they are.
    if (c < 0x80) return QString(QChar(char16_t(c)).toUpper());
    return QString::fromUcs4(&c, 1);
}

}  // namespace

QString templateShortcutText(const QString& keyEquivalent, qint64 modifiers) {
    if (keyEquivalent.isEmpty()) return {};
    // The empty case returned above, so value(0) reads a real code point; a surrogate pair counts
    // as one.
    const char32_t c = keyEquivalent.toUcs4().value(0);
    const auto has = [modifiers](quint64 bit) { return (quint64(modifiers) & bit) != 0; };
    // An upper-case key implies Shift. So "A" with no modifier bits shows ⇧A, the same as "a" with
    // the Shift bit, while "a" with Command shows ⌘A.
    const bool upperCase = c < 0x80 ? (c >= 'A' && c <= 'Z') : QChar::isUpper(c);
    QString text;
    if (upperCase || has(modifier::Shift)) text += QChar(0x21E7);
    if (has(modifier::Control)) text += QChar(0x2303);
    if (has(modifier::Option)) text += QChar(0x2325);
    if (has(modifier::Command)) text += QChar(0x2318);
    return text + keyName(c);
}

}  // namespace quippa
