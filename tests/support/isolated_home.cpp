/*
 * Creates HOME and the XDG config, data, cache and runtime folders inside a temporary folder and
 * exports their paths, so the code under test resolves its paths there.
 */
#include "isolated_home.h"

#include <QDir>
#include <QFile>

namespace quippa::test {

IsolatedHome::IsolatedHome() {
    const QString root = m_dir.path();
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "/config"},
        {"XDG_DATA_HOME", "/data"},
        {"XDG_CACHE_HOME", "/cache"},
        {"XDG_RUNTIME_DIR", "/run"},
    };
    for (const auto& folder : folders) {
        // HOME is the root itself; the other folders lie under it.
        const QString path = root + QLatin1String(folder.folder);
        QDir().mkpath(path);
        qputenv(folder.variable, QFile::encodeName(path));
    }
    // Nor the user's session bus: desktop preferences and secrets stay out of tests.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The runtime folder is owner-only (0700), as the XDG rules ask.
    QFile::setPermissions(root + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace quippa::test
