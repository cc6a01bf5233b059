#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>

class QLocalServer;

namespace quippa {

// Keeps one Quippa running per user: the first start holds a lock file and
// listens on a local socket; later starts hand their command to it and exit.
// The lock, not an answer on the socket, tells whether an instance runs, so a
// running one that is slow to answer is never taken for dead and replaced;
// only the lock of a process that no longer exists is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The lock file lies beside the socket, with ".lock" added to its name.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Sends the command to the running instance. False when none runs: this
    // start then holds the lock and should become the instance (listen()).
    // True when one runs, even if it did not take the command in time.
    bool forward(const QStringList& command, int timeoutMs = 2000);
    // After forward(): waits until the running instance has let go of its
    // lock and socket, so a start after this one becomes the new instance.
    // False when it still runs after the time-out.
    bool waitUntilEnded(int timeoutMs);
    // Becomes the running instance; false (with a log line) when another one
    // runs or listening fails.
    bool listen();

    static QString defaultSocketPath();

Q_SIGNALS:
    void commandReceived(const QStringList& command);

private:
    enum class Lock { Ours, Another, Unusable };
    Lock takeLock();
    bool send(const QStringList& command, int timeoutMs, bool waitForListener) const;
    void readCommand();

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

}  // namespace quippa
