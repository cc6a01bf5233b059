/*
 * Starts Xvfb in a child process with -displayfd pointing at the write end of a pipe, then reads
 * the display number from the read end. On success it sets DISPLAY to ":" followed by that number.
 * The destructor sends SIGTERM and reaps the child. If pipe, fork or the read fails, m_display
 * stays empty and isRunning() is false.
 */
#include "private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <string>

namespace quippa::test {

namespace {
constexpr int StartTimeoutMs = 10000;
}

PrivateXServer::PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        // The child closes the read end and hands the write end's number to Xvfb as its
        // -displayfd.
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit skips the atexit handlers and buffers copied from the
        // parent.
        _exit(127);
    }
    // The parent closes its write end, so a read returns end of file once the child exits without
    // writing.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    // Each poll waits up to 10 s for one byte. The loop ends on timeout, error, end of file or a
    // newline, so "99\n" becomes ":99".
    while (poll(&readable, 1, StartTimeoutMs) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    m_display = QByteArray(":") + QByteArray::fromStdString(number);
    qputenv("DISPLAY", m_display);
}

PrivateXServer::~PrivateXServer() {
    // m_pid is -1 when pipe or fork failed, so there is no child to stop.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

}  // namespace quippa::test
