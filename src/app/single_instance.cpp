#include "single_instance.h"

#include <unistd.h>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcInstance, "quippa.app")

namespace quippa {

namespace {
constexpr char Acknowledgement = '\x06';
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
}

QString SingleInstance::defaultSocketPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("quippa-%1.socket").arg(getuid()));
}

bool SingleInstance::forward(const QStringList& command, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    {
        QDataStream writer(&message, QIODevice::WriteOnly);
        writer << command;
    }
    QDataStream stream(&socket);
    stream << message;
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Wait for the running instance to take the command before exiting.
    return socket.waitForReadyRead(timeoutMs) && socket.read(1) == QByteArray(1, Acknowledgement);
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // A socket left behind by a crashed instance: nobody answers on it.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) {
            qCWarning(lcInstance) << "Cannot listen on" << m_socketPath << ":"
                                  << m_server->errorString()
                                  << "- other starts of Quippa will not find this one";
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readCommand);
    return true;
}

void SingleInstance::readCommand() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream stream(socket);
            stream.startTransaction();
            QByteArray message;
            stream >> message;
            if (!stream.commitTransaction()) return;  // wait for the rest
            QStringList command;
            QDataStream reader(message);
            reader >> command;
            socket->write(QByteArray(1, Acknowledgement));
            socket->flush();
            Q_EMIT commandReceived(command);
        });
    }
}

}  // namespace quippa
