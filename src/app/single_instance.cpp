/*
 * Coordinates starts of Quippa through a lock file and a local socket that share one path.
 * takeLock decides who runs. forward sends a command and waits for a one-byte acknowledgement;
 * listen makes this process the server; readCommand acknowledges each command and emits it. Each
 * message is a QStringList serialised into a byte array, which is written again with QDataStream
 * so the receiver can tell when a whole message has arrived. forward is called before listen, so
 * listen finds the lock already held by this object.
 */
#include "single_instance.h"

#include <unistd.h>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

Q_LOGGING_CATEGORY(lcInstance, "quippa.app")

namespace quippa {

namespace {
// The single byte the running instance writes back after reading a command; send treats anything
// else as not taken.
constexpr char Acknowledgement = '\x06';
constexpr int ConnectRetryMs = 50;
}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_lock(m_socketPath + ".lock") {
    // A lock is stale only when its process is gone, however long it has been held.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    // m_lock is destroyed after this and releases the lock if it is held.
    if (m_server) m_server->close();
}

QString SingleInstance::defaultSocketPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    // The user id in the name keeps users apart when falling back to the shared temporary folder,
    // for instance quippa-1000.socket for user 1000.
    return QDir(folder).filePath(QStringLiteral("quippa-%1.socket").arg(getuid()));
}

SingleInstance::Lock SingleInstance::takeLock() {
    // isLocked lets a second call from the same object, as forward and then listen make, still
    // answer Ours; tryLock(0) does not wait.
    if (m_lock.isLocked() || m_lock.tryLock(0)) return Lock::Ours;
    // LockFailedError means a live process holds the lock; any other error leaves it unusable, and
    // the socket decides instead.
    if (m_lock.error() == QLockFile::LockFailedError) return Lock::Another;
    qCWarning(lcInstance) << "Cannot take the lock beside" << m_socketPath << "( error"
                          << m_lock.error() << ") - telling whether Quippa runs by its socket only";
    return Lock::Unusable;
}

bool SingleInstance::forward(const QStringList& command, int timeoutMs) {
    switch (takeLock()) {
        case Lock::Ours:
            // No instance runs and this start now holds the lock, so the caller should listen.
            return false;
        case Lock::Another:
            if (!send(command, timeoutMs, true))
                qCWarning(lcInstance) << "Quippa runs but did not take the command within"
                                      << timeoutMs << "ms; this start ends rather than run twice";
            // Reported as forwarded, so the caller exits rather than start a second instance.
            return true;
        case Lock::Unusable:
            break;
    }
    // Without a usable lock, only a connection decides: when nothing listens, send fails and this
    // start becomes the instance.
    return send(command, timeoutMs, false);
}

bool SingleInstance::waitUntilEnded(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        switch (takeLock()) {
            case Lock::Ours:
                // Getting the lock shows that the old instance has released it.
                m_lock.unlock();  // this start ends too; the next one takes it
                return true;
            case Lock::Another:
                break;
            case Lock::Unusable: {
                // Without the lock, the socket alone tells.
                QLocalSocket socket;
                socket.connectToServer(m_socketPath);
                // Nothing accepted the connection within 50 ms, which is taken to mean the
                // instance has ended.
                if (!socket.waitForConnected(ConnectRetryMs)) return true;
                break;
            }
        }
        if (deadline.hasExpired()) return false;
        // The deadline is checked after each try, so at least one try happens even with a time-out
        // of 0.
        QThread::msleep(ConnectRetryMs);
    }
}

bool SingleInstance::send(const QStringList& command, int timeoutMs, bool waitForListener) const {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(m_socketPath);
        // Connecting, writing and waiting for the acknowledgement all share one deadline, and each
        // step waits only for the time left.
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
        // An instance that has just taken the lock may not listen yet.
        if (!waitForListener || deadline.hasExpired()) return false;
        QThread::msleep(ConnectRetryMs);
    }
    QByteArray message;
    {
        QDataStream writer(&message, QIODevice::WriteOnly);
        writer << command;
    }
    QDataStream stream(&socket);
    // The outer byte array puts a length before the command, so readCommand can wait until the
    // whole message is there.
    stream << message;
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
    // Wait for the running instance to take the command before exiting.
    return socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
           socket.read(1) == QByteArray(1, Acknowledgement);
}

bool SingleInstance::listen() {
    const Lock lock = takeLock();
    if (lock == Lock::Another) {
        qCWarning(lcInstance) << "Another Quippa holds" << m_socketPath;
        return false;
    }
    m_server = new QLocalServer(this);
    // Limits access to the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = m_server->listen(m_socketPath);
    // Without the lock (Unusable), a socket found here may belong to a live instance, so it is
    // left alone.
    if (!listening && lock == Lock::Ours) {
        // With the lock held, a socket found here was left by an instance that died.
        QLocalServer::removeServer(m_socketPath);
        listening = m_server->listen(m_socketPath);
    }
    if (!listening) {
        qCWarning(lcInstance) << "Cannot listen on" << m_socketPath << ":"
                              << m_server->errorString()
                              << "- other starts of Quippa will not find this one";
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readCommand);
    return true;
}

void SingleInstance::readCommand() {
    // Several connections may be pending for one newConnection signal, so all of them are taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself when the sender disconnects; this object keeps no list of
        // them.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream stream(socket);
            stream.startTransaction();
            QByteArray message;
            stream >> message;
            // A failed commit rewinds on partial data, so the next readyRead starts again from the
            // length.
            if (!stream.commitTransaction()) return;  // wait for the rest
            QStringList command;
            QDataStream reader(message);
            reader >> command;
            // The acknowledgement goes out before the signal is emitted, so the sender can exit
            // while the command is still being handled.
            socket->write(QByteArray(1, Acknowledgement));
            socket->flush();
            Q_EMIT commandReceived(command);
        });
    }
}

}  // namespace quippa
