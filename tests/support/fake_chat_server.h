#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

namespace quippa::test {

// What the server received.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

// How the server answers the next request.
struct ScriptedReply {
    enum class Ending {
        Complete,        // ends the body properly and closes
        DropConnection,  // closes the socket in the middle of the body
        NeverAnswer,     // reads the request and stays silent
    };
    int status = 200;
    QByteArray contentType = "application/json";
    QList<QByteArray> pieces = {};  // the body, each piece written by itself, a moment apart
    Ending ending = Ending::Complete;
    bool holdAfterPieces = false;  // keeps the connection open after the pieces
    QByteArray location = {};      // a Location header, for redirects
    // After the pieces, sent again and again a moment apart while the
    // connection lasts (at most a few thousand times): keep-alive comments, a trickle.
    QByteArray repeatedPiece = {};
};

// A chat-completions service on 127.0.0.1 at a free port, speaking HTTP/1.1
// with chunked bodies as the hosted service does.
class FakeChatServer : public QObject {
    Q_OBJECT
public:
    FakeChatServer();

    QString baseURL() const;
    quint16 port() const { return m_server.serverPort(); }
    void setReply(const ScriptedReply& reply) { m_replies = {reply}; }
    // One reply for each request in turn; the last one answers the rest.
    void setReplies(const QList<ScriptedReply>& replies) { m_replies = replies; }
    const QList<RecordedRequest>& requests() const { return m_requests; }
    // Writes more of the body on every connection still held open.
    void sendMore(const QByteArray& piece);

private:
    void onConnection();
    void answer(class QTcpSocket* socket, const ScriptedReply& reply);
    const ScriptedReply& replyFor(qsizetype request) const;

    QTcpServer m_server;
    QList<ScriptedReply> m_replies{ScriptedReply{}};
    QList<RecordedRequest> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
};

// Wire-format helpers: the events and bodies the service sends.
QByteArray chunkEvent(const QString& content);
QByteArray roleEvent();
QByteArray finishEvent();
QByteArray doneEvent();
QByteArray streamOf(const QStringList& pieces);  // role, pieces, finish, done
QByteArray wholeAnswerBody(const QJsonValue& content, int completionTokens);
QByteArray errorBody(const QString& message);

}  // namespace quippa::test
