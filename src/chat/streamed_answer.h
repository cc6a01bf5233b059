#pragma once

#include <QByteArrayView>
#include <QString>
#include <limits>

#include "service_replies.h"
#include "sse_event_buffer.h"

namespace quippa {

// The events of one streamed answer as its bytes arrive: frames and decodes
// them. The cost of each piece depends on the piece only, never on the length
// of the answer so far. An event or an answer past its maximum size ends the
// stream (limitReached() says which); the pieces before it stay delivered.
class StreamedAnswer {
public:
    enum class Limit { None, EventSize, AnswerSize };

    StreamedAnswer() = default;
    StreamedAnswer(qint64 maximumAnswerSize, qsizetype maximumEventSize)
        : m_events(maximumEventSize), m_maximumAnswerSize(maximumAnswerSize) {}

    // Feeds the next bytes of the stream; calls `onEvent(const StreamEvent&)`
    // for every event that matters (pieces, the end marker, a service error)
    // until it returns false. Nothing is read after the end marker.
    template <typename OnEvent>
    void append(QByteArrayView bytes, OnEvent&& onEvent) {
        if (m_ended) return;
        for (const QByteArray& data : m_events.append(bytes)) {
            if (!take(data, onEvent) || m_ended) return;
        }
        if (m_events.overflowed()) end(Limit::EventSize);
    }

    // The stream ended cleanly: an event that lacked only its blank line counts.
    template <typename OnEvent>
    void finish(OnEvent&& onEvent) {
        if (m_ended) return;
        if (const auto data = m_events.finish()) take(*data, onEvent);
    }

    const QString& responseID() const { return m_responseID; }
    // The end marker, a service error or a limit was reached.
    bool hasEnded() const { return m_ended; }
    Limit limitReached() const { return m_limit; }

private:
    void end(Limit limit) {
        m_limit = limit;
        m_ended = true;
    }

    template <typename OnEvent>
    bool take(const QByteArray& data, OnEvent& onEvent) {
        const StreamEvent event = parseStreamEvent(data);
        if (!event.id.isEmpty()) m_responseID = event.id;
        switch (event.kind) {
            case StreamEvent::Kind::Piece:
                m_answerSize += event.text.toUtf8().size();
                if (m_answerSize > m_maximumAnswerSize) {
                    end(Limit::AnswerSize);
                    return false;
                }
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
    qint64 m_maximumAnswerSize = std::numeric_limits<qint64>::max();
    qint64 m_answerSize = 0;
    QString m_responseID;
    bool m_ended = false;
    Limit m_limit = Limit::None;
};

}  // namespace quippa
