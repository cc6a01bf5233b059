/*
 * A local HTTP/1.1 server records each request and answers it from a script, writing the body in
 * chunked encoding piece by piece on timers, so clients see a stream as they would from a
 * chat-completions service. onConnection buffers each socket's bytes until parseRequest finds a
 * complete request, appends it to m_requests and passes the matching ScriptedReply to answer.
 * answer writes the head at once, then schedules one timer per piece plus one for the ending. It
 * keeps sockets whose reply holds or repeats in m_held for sendMore. The free functions build the
 * JSON events and bodies that tests put in the pieces.
 */
#include "fake_chat_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace quippa::test {

namespace {

// Delay between consecutive pieces; answer schedules piece i at (i + 1) × 5 ms.
constexpr int PieceIntervalMs = 5;
// A repeated piece stops by itself after this many, so that no test traffic is endless.
constexpr int MaximumRepeats = 5000;

// Gives only the text after the code in the status line; an unlisted status gets the generic
// "Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Builds one chunk of chunked encoding: the size in hex, CRLF, the bytes, CRLF; for example, 26
// bytes start with "1a\r\n".
QByteArray chunk(const QByteArray& bytes) {
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

// Parses one request out of the socket's bytes once it is complete.
std::optional<RecordedRequest> parseRequest(const QByteArray& bytes) {
    // Returns nothing until the blank line that ends the head has arrived, and then until the
    // whole body named by Content-Length is in. For example, with Content-Length: 5 and two body
    // bytes, 2 < 5, so the caller waits for the next read.
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0) return std::nullopt;
    // Splitting on '\n' leaves a '\r' at the end of each line, which the trims below remove.
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines with no colon, or starting with one, are skipped; names are lowered so tests need
        // not match the client's case, and a repeated name keeps its last value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // No Content-Length means an empty body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (bytes.size() - headEnd - 4 < length) return std::nullopt;
    request.body = bytes.mid(headEnd + 4, length);
    return request;
}

void repeat(QPointer<QTcpSocket> socket, const QByteArray& piece, int remaining) {
    // Stops when the socket is gone or closed, or when the count reaches zero; starting from
    // MaximumRepeats bounds a trickle to that many chunks.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState || remaining == 0) return;
    socket->write(chunk(piece));
    socket->flush();
    // The socket is the timer's context, so deleting the socket also cancels the pending repeat.
    QTimer::singleShot(PieceIntervalMs, socket,
                       [socket, piece, remaining] { repeat(socket, piece, remaining - 1); });
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray event(const QJsonObject& delta, const QJsonValue& finishReason) {
    const QJsonObject choice{{"index", 0}, {"delta", delta}, {"finish_reason", finishReason}};
    const QJsonObject chunkObject{{"id", "chatcmpl-42"},
                                  {"object", "chat.completion.chunk"},
                                  {"created", 1700000000},
                                  {"model", "gpt-4o"},
                                  {"choices", QJsonArray{choice}}};
    // A server-sent event: a "data:" line with compact JSON, ended by a blank line; the id,
    // timestamp and model are fixed.
    return "data: " + compact(chunkObject) + "\n\n";
}

}  // namespace

FakeChatServer::FakeChatServer() {
    // The signal is connected before listening so no connection is missed; port 0 lets the system
    // pick a free port, which baseURL and port read back.
    connect(&m_server, &QTcpServer::newConnection, this, &FakeChatServer::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString FakeChatServer::baseURL() const {
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server.serverPort());
}

void FakeChatServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Each socket deletes itself once the client disconnects; its byte buffer is shared only
        // with its own readyRead handler.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            if (const auto request = parseRequest(*received)) {
                m_requests.append(*request);
                // The buffer is cleared after each request so that a following request on the same
                // socket is parsed from its start.
                received->clear();
                // Replies are matched by the request's index across all connections, not per
                // socket.
                answer(socket, replyFor(m_requests.size() - 1));
            }
        });
    }
}

const ScriptedReply& FakeChatServer::replyFor(qsizetype request) const {
    // The index is clamped to the last reply, so with replies A and B the third and later requests
    // all get B.
    return m_replies.at(std::min(request, m_replies.size() - 1));
}

void FakeChatServer::sendMore(const QByteArray& piece) {
    // Entries for closed sockets stay in the list; QPointer turns them null after deleteLater, so
    // they are skipped.
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_held)) {
        if (!socket) continue;
        socket->write(chunk(piece));
        socket->flush();
    }
}

void FakeChatServer::answer(QTcpSocket* socket, const ScriptedReply& reply) {
    // The request is already recorded, so tests can inspect it while the client waits for an
    // answer that never comes.
    if (reply.ending == ScriptedReply::Ending::NeverAnswer) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " " +
                      reasonPhrase(reply.status) + "\r\nContent-Type: " + reply.contentType;
    if (!reply.location.isEmpty()) head += "\r\nLocation: " + reply.location;
    socket->write(head + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    // A socket is held only when its body may go on after the scripted pieces, so that sendMore
    // can reach it.
    if (reply.holdAfterPieces || !reply.repeatedPiece.isEmpty()) m_held.append(socket);
    // Each piece goes out by itself a moment after the previous one, so that
    // the client reads them apart.
    QPointer<QTcpSocket> guarded(socket);
    // Runs one step past the last piece: with two pieces, timers fire at 5 and 10 ms for the
    // pieces and at 15 ms for the ending.
    for (qsizetype i = 0; i <= reply.pieces.size(); ++i) {
        // reply is captured by copy, so changing the script later does not affect an answer in
        // progress.
        QTimer::singleShot(PieceIntervalMs * (i + 1), this, [guarded, reply, i] {
            if (!guarded) return;
            if (i < reply.pieces.size()) {
                guarded->write(chunk(reply.pieces[i]));
                guarded->flush();
                return;
            }
            // Endings take precedence in this order: a repeated piece, then holding open, then
            // dropping, then a proper end.
            if (!reply.repeatedPiece.isEmpty()) {
                repeat(guarded, reply.repeatedPiece, MaximumRepeats);
                return;
            }
            if (reply.holdAfterPieces) return;
            if (reply.ending == ScriptedReply::Ending::DropConnection) {
                // Aborting without the terminating chunk leaves the client with a cut-off body.
                guarded->abort();
                return;
            }
            // A zero-size chunk ends the chunked body, then the socket closes, as the Connection:
            // close header announced.
            guarded->write("0\r\n\r\n");
            guarded->disconnectFromHost();
        });
    }
}

QByteArray chunkEvent(const QString& content) {
    return event(QJsonObject{{"content", content}}, QJsonValue::Null);
}

QByteArray roleEvent() {
    return event(QJsonObject{{"role", "assistant"}, {"content", ""}}, QJsonValue::Null);
}

QByteArray finishEvent() {
    return event(QJsonObject{}, "stop");
}

QByteArray doneEvent() {
    return "data: [DONE]\n\n";
}

// Puts the role event first and then the finish and [DONE] events last, around one content event
// per piece.
QByteArray streamOf(const QStringList& pieces) {
    QByteArray stream = roleEvent();
    for (const QString& piece : pieces) stream += chunkEvent(piece);
    return stream + finishEvent() + doneEvent();
}

QByteArray wholeAnswerBody(const QJsonValue& content, int completionTokens) {
    QJsonObject message{{"role", "assistant"}};
    // An undefined content leaves the key out of the message, whereas a null value is written as
    // null.
    if (!content.isUndefined()) message.insert("content", content);
    const QJsonObject choice{{"index", 0}, {"message", message}, {"finish_reason", "stop"}};
    // Usage counts 9 prompt tokens, so the total is 9 + completionTokens; for example, 5 gives 14.
    return compact(QJsonObject{
        {"id", "chatcmpl-7"},
        {"object", "chat.completion"},
        {"created", 1700000000},
        {"model", "gpt-4o"},
        {"choices", QJsonArray{choice}},
        {"usage", QJsonObject{{"prompt_tokens", 9},
                              {"completion_tokens", completionTokens},
                              {"total_tokens", 9 + completionTokens}}},
    });
}

QByteArray errorBody(const QString& message) {
    // An error object with the given message and a fixed type and code.
    return compact(QJsonObject{{"error", QJsonObject{{"message", message},
                                                     {"type", "invalid_request_error"},
                                                     {"param", QJsonValue::Null},
                                                     {"code", "invalid_api_key"}}}});
}

}  // namespace quippa::test
