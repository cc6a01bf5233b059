#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>

#include "version_list.h"

class QNetworkAccessManager;

namespace quippa {

struct UpdateCheckResult {
    enum class Outcome { Newer, UpToDate, Unreachable, Malformed };
    Outcome outcome = Outcome::Unreachable;
    VersionEntry entry;  // set for Newer and UpToDate
    QString reason;      // why the check failed, for the log and the command line
};

// Reads the version list once, without blocking, and compares its version
// with the running one. A check that hears nothing within the time-out fails
// as unreachable.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(QNetworkAccessManager* network, QObject* parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // Starts a check; one running check is abandoned for the new one.
    void start(const QUrl& versionListURL, const QString& ownVersion);

Q_SIGNALS:
    void finished(const quippa::UpdateCheckResult& result);

private:
    void onFinished();
    void finish(const UpdateCheckResult& result);

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QString m_ownVersion;
    std::chrono::milliseconds m_timeout{std::chrono::seconds(30)};
};

}  // namespace quippa
