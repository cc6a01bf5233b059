/*
 * Escapes control characters in text bound for a terminal, and tells whether a stream is a
 * terminal.
 */
#include "terminal_text.h"

#include <unistd.h>

namespace quippa {

namespace {

bool isControl(char16_t c) {
    if (c == u'\n' || c == u'\t') return false;
    // C0 codes, DEL and the C1 range 0x80 to 0x9f count as controls; for example, ESC (0x1b) is
    // shown as \x1B.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

}  // namespace

QString escapeControlCharacters(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (isControl(c.unicode()))
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

bool isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

}  // namespace quippa
