#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <limits>
#include <optional>

namespace quippa {

// Frames a server-sent-events stream into events. Bytes arrive in pieces cut
// anywhere (inside a line, a JSON string or a UTF-8 character); only complete
// events come out, so nothing of a piece is lost or decoded half. Each byte is
// looked at once, whatever the size of the pieces. An event whose lines grow
// past the maximum size (a line that never ends, say) stops the framing: the
// events before it come out, nothing after.
class SseEventBuffer {
public:
    explicit SseEventBuffer(qsizetype maximumEventSize = std::numeric_limits<qsizetype>::max())
        : m_maximumEventSize(maximumEventSize) {}

    // The data of every event that these bytes complete, in order. Data lines
    // of one event are joined by a line feed; comments and other fields are
    // dropped; events without data are skipped.
    QList<QByteArray> append(QByteArrayView bytes);

    // At a clean end of the stream, an event that lacked only its closing
    // blank line.
    std::optional<QByteArray> finish();

    // An event grew past the maximum size; nothing more is framed.
    bool overflowed() const { return m_overflowed; }

private:
    void takeLine(QList<QByteArray>& events);

    qsizetype m_maximumEventSize;
    bool m_overflowed = false;
    QByteArray m_line;  // the line being received, without its line end
    QByteArray m_data;  // data of the event being received
    bool m_hasData = false;
    bool m_afterCarriageReturn = false;  // a line feed right after it ends no new line
};

}  // namespace quippa
