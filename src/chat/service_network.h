#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>

#include "reply_limits.h"

namespace quippa {

// Every request to the chat service goes out through here, so that each one
// follows redirects only within the service's own origin (its key must never
// reach another host) and ends when it idles or runs past its time limit.
class ServiceNetwork : public QObject {
    Q_OBJECT
public:
    explicit ServiceNetwork(QObject* parent = nullptr);

    QNetworkReply* get(QNetworkRequest request, const ReplyLimits& limits);
    QNetworkReply* post(QNetworkRequest request, const QByteArray& body, const ReplyLimits& limits);

    // Why this class ended the reply (a refused redirect, a time-out), for the
    // user; empty when it did not.
    static QString stopReason(const QNetworkReply* reply);
    // Why the reply ended in error: the stop reason, else the network's own
    // description.
    static QString errorText(const QNetworkReply* reply);

private:
    static QNetworkRequest guarded(QNetworkRequest request);
    QNetworkReply* watch(QNetworkReply* reply, const ReplyLimits& limits);

    QNetworkAccessManager m_manager;
};

}  // namespace quippa
