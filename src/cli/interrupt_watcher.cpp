/*
 * Routes SIGINT and SIGTERM through a self-pipe. The handler writes the signal number into a
 * process-wide pipe, a socket notifier on the read end wakes the event loop, and drain emits
 * interrupted with the latest number. The destructor puts back the handlers that were there
 * before.
 */
#include "interrupt_watcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quippa {

namespace {

// Shared by every watcher and created only once; it is file-static because the signal handler can
// reach no object.
int pipeEnds[2] = {-1, -1};

}  // namespace

InterruptWatcher::InterruptWatcher(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptWatcher::drain);
    struct sigaction action {};
    action.sa_handler = &InterruptWatcher::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &m_oldInterrupt);
    sigaction(SIGTERM, &action, &m_oldTerminate);
}

InterruptWatcher::~InterruptWatcher() {
    if (!m_notifier) return;
    sigaction(SIGINT, &m_oldInterrupt, nullptr);
    sigaction(SIGTERM, &m_oldTerminate, nullptr);
}

void InterruptWatcher::handle(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void InterruptWatcher::drain() {
    char bytes[16];
    int last = 0;
    for (ssize_t count; (count = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0;)
        last = bytes[count - 1];
    if (last != 0) Q_EMIT interrupted(last);
}

}  // namespace quippa
