#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <QtGlobal>
#include <chrono>

namespace quippa {

// How much one reply of the service may bring and how long it may take: a
// broken or hostile server must not make Quippa grow without bound or wait
// for ever. Past a limit the request ends with a message, keeping what arrived.
struct ReplyLimits {
    qint64 answerBytes = 64 << 20;    // the text of a streamed answer, as UTF-8
    qint64 bodyBytes = 64 << 20;      // the body of a whole answer or of a model list
    qint64 eventBytes = 16 << 20;     // one server-sent event, its lines together
    qint64 errorBodyBytes = 1 << 20;  // the body of a refusal, of which the message is shown
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(60);  // without a byte
    std::chrono::milliseconds timeLimit = std::chrono::minutes(10);    // for the whole reply

    // The defaults, with the time limit of the QuippaAnswerTimeLimit setting.
    static ReplyLimits standard();
};

// "64 MB", for messages about a limit.
QString limitText(qint64 bytes);

// Appends what the reply has to `body` while that stays within `limit`
// bytes; false once the body is past it (it then holds one byte more).
bool readWithin(QNetworkReply* reply, QByteArray& body, qint64 limit);

}  // namespace quippa
