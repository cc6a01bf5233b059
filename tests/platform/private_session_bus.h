#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace quippa::test {

// A D-Bus session bus of the test's own, with no services to start on demand:
// only what the test registers answers there.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    // Empty when dbus-daemon could not be started.
    QString address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

}  // namespace quippa::test
