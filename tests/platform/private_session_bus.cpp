/*
 * Writes a session-bus config into a temporary folder that listens on a Unix socket in that folder
 * and allows every send and every name to be owned. It then starts dbus-daemon with that config
 * and takes the first line the daemon prints as the bus address. Any failure leaves the address
 * empty, and the destructor kills the daemon.
 */
#include "private_session_bus.h"

#include <QFile>

namespace quippa::test {

PrivateSessionBus::PrivateSessionBus() {
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // When the config cannot be written, no daemon starts and address() stays empty.
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(
        QStringLiteral(
            R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(m_folder.path())
            .toUtf8());
    file.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                    QStringLiteral("--config-file=") + config});
    // --print-address=1 writes the address to standard output, and the first line read is that
    // address with the newline trimmed.
    if (m_daemon.waitForStarted(10000) && m_daemon.waitForReadyRead(10000))
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
}

PrivateSessionBus::~PrivateSessionBus() {
    m_daemon.kill();
    m_daemon.waitForFinished(3000);
}

}  // namespace quippa::test
