#pragma once

#include <sys/types.h>
#include <QByteArray>

namespace quippa::test {

// An Xvfb of this test process alone, so that tests running side by side do
// not take each other's focus or clipboard. Points DISPLAY at it.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isRunning() const { return m_pid > 0 && !m_display.isEmpty(); }
    QByteArray display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
};

}  // namespace quippa::test
