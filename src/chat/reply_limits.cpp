#include "reply_limits.h"

#include <QLocale>

#include "core/settings.h"

namespace quippa {

ReplyLimits ReplyLimits::standard() {
    ReplyLimits limits;
    const qint64 seconds = Settings().integerForKey(keys::AnswerTimeLimit);
    if (seconds > 0) limits.timeLimit = std::chrono::seconds(seconds);
    return limits;
}

QString limitText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

bool readWithin(QNetworkReply* reply, QByteArray& body, qint64 limit) {
    if (reply->isOpen()) body += reply->read(limit + 1 - body.size());
    return body.size() <= limit;
}

}  // namespace quippa
