/*
 * Turns the raw bodies of the chat-completions service into values. Each public reader first runs
 * parseObject(), which repairs bad UTF-8 and accepts only a JSON object, then picks its fields
 * from that object. A missing or wrongly typed field reads as an empty string or zero through
 * QJson's defaults rather than as a failure, so only a body that is not an object yields nothing.
 * firstChoice() and errorMessage() are shared by whole answers, stream events and error bodies.
 */
#include "service_replies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quippa {

namespace {

// Enough for any real message; a label or a terminal line is no place for more.
constexpr qsizetype ShownMessageLength = 500;

// Returns nothing both for a syntax error and for valid JSON that is not an object, such as "[1]"
// or "42".
std::optional<QJsonObject> parseObject(QByteArrayView body) {
    // Qt's parser refuses invalid UTF-8 outright: a bad byte from the service
    // costs one replacement character, in a stream and a whole answer alike.
    const QByteArray text =
        body.isValidUtf8() ? body.toByteArray() : QString::fromUtf8(body).toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

// A missing or empty "choices" array gives an undefined value at index 0, which turns into an
// empty object, so the content read from it is empty rather than a failure.
QJsonObject firstChoice(const QJsonObject& reply) {
    return reply.value(u"choices").toArray().at(0).toObject();
}

QString errorMessage(const QJsonObject& reply) {
    const QJsonValue error = reply.value(u"error");
    // An object error yields its "message"; an error of another type, such as a number, yields an
    // empty string.
    if (error.isObject()) return error.toObject().value(u"message").toString();
    return error.toString();  // some compatible servers send a bare string
}

}  // namespace

std::optional<WholeAnswer> parseWholeAnswer(QByteArrayView body) {
    const std::optional<QJsonObject> reply = parseObject(body);
    if (!reply) return std::nullopt;
    WholeAnswer answer;
    answer.id = reply->value(u"id").toString();
    answer.content = firstChoice(*reply).value(u"message").toObject().value(u"content").toString();
    answer.completionTokens = reply->value(u"usage").toObject().value(u"completion_tokens").toInt();
    return answer;
}

StreamEvent parseStreamEvent(QByteArrayView data) {
    StreamEvent event;
    // Compared as bytes before any parsing: the marker is not a JSON object and would otherwise
    // come out as Other and never end the stream.
    if (data == "[DONE]") {
        event.kind = StreamEvent::Kind::Done;
        return event;
    }
    const std::optional<QJsonObject> chunk = parseObject(data);
    // Unparseable data stays Other, so a malformed event is skipped instead of ending the stream.
    if (!chunk) return event;
    event.id = chunk->value(u"id").toString();
    const QJsonValue error = chunk->value(u"error");
    // Any present, non-null error counts, even an empty object; the text may then be empty.
    if (!error.isNull() && !error.isUndefined()) {
        event.kind = StreamEvent::Kind::Error;
        event.text = errorMessage(*chunk);
        return event;
    }
    event.text = firstChoice(*chunk).value(u"delta").toObject().value(u"content").toString();
    // An empty delta, such as the opening role event, stays Other, which keeps Piece's text
    // non-empty.
    if (!event.text.isEmpty()) event.kind = StreamEvent::Kind::Piece;
    return event;
}

QString serviceErrorMessage(QByteArrayView body) {
    const std::optional<QJsonObject> reply = parseObject(body);
    if (!reply) return {};
    const QString message = errorMessage(*reply).trimmed();
    // The length is counted in UTF-16 units: a 501-unit message becomes its first 500 units plus
    // U+2026.
    if (message.size() <= ShownMessageLength) return message;
    return message.left(ShownMessageLength) + QChar(0x2026);
}

QString withServiceMessage(QString text, QByteArrayView body) {
    const QString message = serviceErrorMessage(body);
    if (!message.isEmpty()) text += QStringLiteral(": ") + message;
    return text;
}

std::optional<QStringList> parseModelIds(QByteArrayView body) {
    const std::optional<QJsonObject> reply = parseObject(body);
    // A missing or non-array "data" gives nothing; entries without a string id are skipped, so a
    // listing can yield an empty list.
    if (!reply || !reply->value(u"data").isArray()) return std::nullopt;
    QStringList ids;
    for (const QJsonValue& model : reply->value(u"data").toArray()) {
        const QString id = model.toObject().value(u"id").toString();
        if (!id.isEmpty()) ids.append(id);
    }
    return ids;
}

}  // namespace quippa
