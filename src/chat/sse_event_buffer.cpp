/*
 * Splits incoming bytes into lines that end in LF, CR or CRLF. A partial line waits in m_line and
 * the data of the current event in m_data across calls. takeLine() handles each complete line and
 * yields an event at each blank line. A CRLF cut between two calls is caught through
 * m_afterCarriageReturn. Once the size check trips, both buffers are dropped and every later call
 * yields nothing.
 */
#include "sse_event_buffer.h"

#include <algorithm>

namespace quippa {

QList<QByteArray> SseEventBuffer::append(QByteArrayView bytes) {
    QList<QByteArray> events;
    if (m_overflowed) return events;
    const char* position = bytes.begin();
    const char* const end = bytes.end();
    // A CR that ended the last piece already closed its line, so a LF that opens this piece
    // belongs to it and is not a blank line, which would end the event.
    if (m_afterCarriageReturn && position != end && *position == '\n') ++position;
    m_afterCarriageReturn = false;
    while (position != end) {
        const char* lineEnd =
            std::find_if(position, end, [](char c) { return c == '\n' || c == '\r'; });
        // Counts event data, the pending line and the new bytes before anything is kept: with a
        // maximum of 10 and 6 data bytes, a 5-byte line gives 11 and overflows.
        if (m_data.size() + m_line.size() + (lineEnd - position) > m_maximumEventSize) {
            m_overflowed = true;
            m_line = QByteArray();
            m_data = QByteArray();
            break;
        }
        m_line.append(position, lineEnd - position);
        // No line end in this piece: the partial line waits in m_line for the next call.
        if (lineEnd == end) break;
        takeLine(events);
        position = lineEnd + 1;
        if (*lineEnd == '\r') {
            if (position == end)
                m_afterCarriageReturn = true;
            else if (*position == '\n')
                ++position;
        }
    }
    return events;
}

std::optional<QByteArray> SseEventBuffer::finish() {
    if (m_overflowed) return std::nullopt;
    QList<QByteArray> events;
    if (!m_line.isEmpty()) takeLine(events);
    m_line.clear();
    // An empty line makes takeLine() yield the pending data. Earlier events already came out of
    // append(), so at most one event comes out here.
    takeLine(events);  // the missing blank line
    m_afterCarriageReturn = false;
    if (events.isEmpty()) return std::nullopt;
    return events.front();
}

void SseEventBuffer::takeLine(QList<QByteArray>& events) {
    if (m_line.isEmpty()) {
        if (m_hasData) events.append(std::exchange(m_data, {}));
        m_hasData = false;
        return;
    }
    const QByteArrayView line(m_line);
    if (!line.startsWith(':')) {
        const qsizetype colon = line.indexOf(':');
        const QByteArrayView field = colon < 0 ? line : line.first(colon);
        QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
        // Only one space is dropped, so "data: x" and "data:x" both give "x". A line without a
        // colon is a field with an empty value.
        if (value.startsWith(' ')) value = value.sliced(1);
        if (field == "data") {
            if (m_hasData) m_data.append('\n');
            m_data.append(value);
            m_hasData = true;
        }
    }
    m_line.resize(0);  // keeps the capacity for the next line
}

}  // namespace quippa
