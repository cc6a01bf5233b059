#include "reply_limits.h"

#include <QLocale>
#include <algorithm>

#include "core/settings.h"

namespace quippa {

ReplyLimits ReplyLimits::standard() {
    // A timer counts milliseconds in an int: a day is far from its end.
    constexpr qint64 LongestTimeLimit = 24 * 60 * 60;
    ReplyLimits limits;
    const qint64 seconds = Settings().integerForKey(keys::AnswerTimeLimit);
    if (seconds > 0) limits.timeLimit = std::chrono::seconds(std::min(seconds, LongestTimeLimit));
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
