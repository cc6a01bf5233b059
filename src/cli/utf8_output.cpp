/*
 * Streams QString pieces to a FILE as UTF-8, carrying a trailing high surrogate into the next
 * write so that a pair split across pieces is encoded whole. Every byte goes through put, which
 * flushes and records the first errno; after that, all writes return false.
 */
#include "utf8_output.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "terminal_text.h"

namespace quippa {

Utf8Output::Utf8Output(std::FILE* stream) : Utf8Output(stream, isTerminal(stream)) {}

Utf8Output::Utf8Output(std::FILE* stream, bool toTerminal)
    : m_stream(stream), m_toTerminal(toTerminal) {}

bool Utf8Output::write(const QString& piece) {
    if (failed()) return false;
    QString text = std::exchange(m_pending, {}) + piece;
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_pending = text.back();
        text.chop(1);
    }
    if (text.isEmpty()) return true;
    m_wroteAnything = true;
    m_endsWithLineFeed = text.endsWith(u'\n');
    return put((m_toTerminal ? escapeControlCharacters(text) : text).toUtf8());
}

bool Utf8Output::finishLine() {
    if (!m_pending.isEmpty()) {  // a high surrogate whose partner never came
        m_pending.clear();
        // The replacement goes through write, so the terminal escaping and the line-feed state
        // stay current.
        write(QString(QChar::ReplacementCharacter));
    }
    if (m_wroteAnything && !m_endsWithLineFeed) return put("\n");
    return !failed();
}

QString Utf8Output::errorText() const {
    return QString::fromLocal8Bit(std::strerror(m_error));
}

bool Utf8Output::put(const QByteArray& bytes) {
    if (failed()) return false;
    // Flushed at once: the answer shows as it arrives, and a failure is seen now.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_stream) !=
            static_cast<size_t>(bytes.size()) ||
        std::fflush(m_stream) != 0) {
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool printLine(std::FILE* stream, const QString& line) {
    Utf8Output output(stream);
    return output.write(line) && output.finishLine();
}

}  // namespace quippa
