#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace quippa {

// Keeps one Quippa running per user: the first start listens on a local
// socket; later starts hand their command to it and exit.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Sends the command to a running instance; false when none answers.
    bool forward(const QStringList& command, int timeoutMs = 2000) const;
    // Becomes the running instance; false (with a log line) when that fails.
    bool listen();

    static QString defaultSocketPath();

Q_SIGNALS:
    void commandReceived(const QStringList& command);

private:
    void readCommand();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

}  // namespace quippa
