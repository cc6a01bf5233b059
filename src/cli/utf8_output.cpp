#include "utf8_output.h"

#include <utility>

namespace quippa {

void Utf8Output::write(const QString& piece) {
    QString text = std::exchange(m_pending, {}) + piece;
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_pending = text.back();
        text.chop(1);
    }
    if (text.isEmpty()) return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_stream);
    std::fflush(m_stream);
    m_wroteAnything = true;
    m_endsWithLineFeed = text.endsWith(u'\n');
}

void Utf8Output::finishLine() {
    if (!m_pending.isEmpty()) {  // a high surrogate whose partner never came
        m_pending.clear();
        write(QString(QChar::ReplacementCharacter));
    }
    if (m_wroteAnything && !m_endsWithLineFeed) std::fputc('\n', m_stream);
    std::fflush(m_stream);
}

}  // namespace quippa
