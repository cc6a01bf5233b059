/*
 * Answers each request once: bytes are gathered per socket until the head is complete, the path is
 * counted, and then the scripted file, a 404 or nothing is written before the socket closes.
 */
#include "fake_update_server.h"

#include <QTcpSocket>

namespace quippa::test {

FakeUpdateServer::FakeUpdateServer() {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Sockets are parented to the server, so they are deleted along with it.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

QUrl FakeUpdateServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FakeUpdateServer::answer(QTcpSocket* socket) {
    // The bytes so far are kept in a socket property, since a request may arrive over several
    // reads.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) return;
    // The path is the second space-separated word of the request line.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    // Requests are counted before the lookup, so 404s and silent paths count too.
    m_counts[path] += 1;
    if (!m_files.contains(path)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const UpdateFile& file = m_files[path];
    if (file.silent) return;
    // A set announced length lets a test claim a size other than the body's, for example 100 with
    // a 10-byte body.
    const qint64 length = file.announcedLength >= 0 ? file.announcedLength : file.body.size();
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(length) + "\r\nConnection: close\r\n\r\n");
    socket->write(file.body);
    socket->disconnectFromHost();
}

}  // namespace quippa::test
