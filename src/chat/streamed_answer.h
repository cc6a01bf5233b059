#pragma once

#include <QByteArrayView>
#include <QString>

#include "service_replies.h"
#include "sse_event_buffer.h"

namespace quippa {

// The events of one streamed answer as its bytes arrive: frames and decodes
// them. The cost of each piece depends on the piece only, never on the length
// of the answer so far.
class StreamedAnswer {
public:
    // Feeds the next bytes of the stream; calls `onEvent(const StreamEvent&)`
    // for every event that matters (pieces, the end marker, a service error)
    // until it returns false. Nothing is read after the end marker.
    template <typename OnEvent>
    void append(QByteArrayView bytes, OnEvent&& onEvent) {
        if (m_ended) return;
        for (const QByteArray& data : m_events.append(bytes)) {
            if (!take(data, onEvent) || m_ended) return;
        }
    }

    // The stream ended cleanly: an event that lacked only its blank line counts.
    template <typename OnEvent>
    void finish(OnEvent&& onEvent) {
        if (m_ended) return;
        if (const auto data = m_events.finish()) take(*data, onEvent);
    }

    const QString& responseID() const { return m_responseID; }
    // The end marker or a service error was seen.
    bool hasEnded() const { return m_ended; }

private:
    template <typename OnEvent>
    bool take(const QByteArray& data, OnEvent& onEvent) {
        const StreamEvent event = parseStreamEvent(data);
        if (!event.id.isEmpty()) m_responseID = event.id;
        switch (event.kind) {
            case StreamEvent::Kind::Piece:
                break;
            case StreamEvent::Kind::Done:
            case StreamEvent::Kind::Error:
                m_ended = true;
                break;
            case StreamEvent::Kind::Other:
                return true;
        }
        return onEvent(event);
    }

    SseEventBuffer m_events;
    QString m_responseID;
    bool m_ended = false;
};

}  // namespace quippa
