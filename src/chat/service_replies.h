#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace quippa {

// Readers of the chat-completions service's JSON replies. Strings are decoded
// by a real JSON parser, so every escape (\\, \t, \/, \uXXXX and surrogate
// pairs) arrives exactly; bytes that are not UTF-8 arrive as U+FFFD.

// A whole (non-streamed) answer.
struct WholeAnswer {
    QString id;
    QString content;  // empty when the service sent no string content
    int completionTokens = 0;
};

// Nothing when the body is not a JSON object.
std::optional<WholeAnswer> parseWholeAnswer(QByteArrayView body);

// One server-sent event of a streamed answer.
struct StreamEvent {
    enum class Kind {
        Piece,  // `text` is the next piece of the answer (never empty)
        Done,   // the end marker
        Error,  // the service reported a failure mid-stream; `text` is its message
        Other,  // nothing to show (the opening role event, the closing empty delta, ...)
    };
    Kind kind = Kind::Other;
    QString text;
    QString id;  // the answer's id, when the event carries one
};

StreamEvent parseStreamEvent(QByteArrayView data);

// The message of a service's error body ({"error": {"message": ...}}), else
// empty; a long message is cut to its start, marked by an ellipsis.
QString serviceErrorMessage(QByteArrayView body);

// `text`, followed by ": " and the service's message when the body holds one.
QString withServiceMessage(QString text, QByteArrayView body);

// The ids of a models listing ({"data": [{"id": ...}, ...]}); nothing when the
// body is not such a listing.
std::optional<QStringList> parseModelIds(QByteArrayView body);

}  // namespace quippa
