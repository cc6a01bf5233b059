#pragma once

#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

namespace quippa::test {

// What the server sends for one path.
struct UpdateFile {
    QByteArray body;
    qint64 announcedLength = -1;  // the Content-Length header; -1 announces the body's size
    bool silent = false;          // reads the request and never answers
};

// A plain HTTP/1.1 file server on 127.0.0.1 for the version list and the
// download: each connection gets one answer, then the server closes it.
class FakeUpdateServer : public QObject {
    Q_OBJECT
public:
    FakeUpdateServer();

    QUrl url(const QString& path) const;
    void serve(const QString& path, const UpdateFile& file) { m_files.insert(path, file); }
    int requestCount(const QString& path) const { return m_counts.value(path); }

private:
    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QString, UpdateFile> m_files;
    QMap<QString, int> m_counts;
};

}  // namespace quippa::test
