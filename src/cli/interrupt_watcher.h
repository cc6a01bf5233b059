#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <csignal>

namespace quippa {

// Turns Ctrl+C (SIGINT) and SIGTERM into a Qt signal delivered by the event
// loop: the handler only writes the signal's number to a pipe, which is safe
// there. A command that ends for it exits with 128 + that number, as a shell
// expects (130 for Ctrl+C, 143 for SIGTERM).
class InterruptWatcher : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatcher(QObject* parent = nullptr);
    ~InterruptWatcher() override;

Q_SIGNALS:
    void interrupted(int signal);

private:
    static void handle(int signal);
    void drain();

    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_oldInterrupt {};
    struct sigaction m_oldTerminate {};
};

}  // namespace quippa
