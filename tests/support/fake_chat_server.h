#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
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
};

// A chat-completions service on 127.0.0.1 at a free port, speaking HTTP/1.1
// with chunked bodies as the hosted service does.
class FakeChatServer : public QObject {
    Q_OBJECT
public:
    FakeChatServer();

    QString baseURL() const;
    void setReply(const ScriptedReply& reply) { m_reply = reply; }
    const QList<RecordedRequest>& requests() const { return m_requests; }

private:
    void onConnection();
    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    ScriptedReply m_reply;
    QList<RecordedRequest> m_requests;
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
