#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <csignal>

namespace quippa {

// Turns Ctrl+C (SIGINT) and SIGTERM into a Qt signal delivered by the event
// loop: the handler only writes one byte to a pipe, which is safe there.
class InterruptWatcher : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatcher(QObject* parent = nullptr);
    ~InterruptWatcher() override;

Q_SIGNALS:
    void interrupted();

private:
    static void handle(int signal);
    void drain();

    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_oldInterrupt {};
    struct sigaction m_oldTerminate {};
};

}  // namespace quippa
