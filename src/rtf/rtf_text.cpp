/*
 * Turns Qt text into RTF body text made only of 7-bit ASCII. Two variants build on it: one for
 * font table names and one for field arguments, each removing or encoding the one character that
 * would end its context.
 */
#include "rtf_text.h"

namespace quippa::rtf {

namespace {

void appendUnicode(QByteArray& out, char16_t unit) {
    // RTF reads N as a signed 16-bit number.
    out += "\\u";
    out += QByteArray::number(static_cast<int>(static_cast<int16_t>(unit)));
    out += '?';
}

}  // namespace

QByteArray escapedText(QStringView text) {
    QByteArray out;
    // Reserves a quarter extra for escapes; longer output still grows as needed.
    out.reserve(text.size() + text.size() / 4);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
            case u'\\':
            case u'{':
            case u'}':
                out += '\\';
                out += static_cast<char>(unit);
                continue;
            case u'\t':
                out += "\\tab ";
                continue;
            case 0x2028:  // Qt's line break inside a paragraph (<br>)
            case u'\n':
                out += "\\line ";
                continue;
            case 0xFFFC:  // an image or other object: nothing to write
                continue;
            default:
                break;
        }
        // Other C0 controls, carriage return among them, and DEL are dropped.
        if (unit < 0x20 || unit == 0x7F) continue;
        if (unit < 0x80)
            out += static_cast<char>(unit);
        else
            appendUnicode(out, unit);
    }
    return out;
}

QByteArray escapedFontName(QStringView name) {
    QByteArray out = escapedText(name);
    // The semicolon has no escape form in a font table entry, so it is removed after escaping.
    out.replace(';', QByteArray());
    return out;
}

QByteArray escapedFieldArgument(QStringView url) {
    QByteArray out = escapedText(url);
    out.replace('"', "%22");
    return out;
}

}  // namespace quippa::rtf
