/*
 * Helpers for permission tests. They read a path's mode and check, from a child process, whether
 * the "nobody" user can open a path. Two scoped types set the umask or a path's mode and restore
 * the old value on destruction.
 */
#include "file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

namespace quippa::test {

int modeOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return -1;
    // Keeps the permission bits plus setuid, setgid and sticky, and drops the file type.
    return static_cast<int>(status.st_mode & 07777);
}

bool canActAsAnotherUser() {
    // Switching users needs an effective user id of root, and the account must exist.
    return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr;
}

bool anotherUserCanRead(const QString& path) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return false;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe after fork in a threaded process.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
        struct stat status {};
        if (::stat(name.constData(), &status) != 0) ::_exit(1);
        // Folders are opened with O_DIRECTORY, which stands for being able to list them.
        const int fd =
            ::open(name.constData(), S_ISDIR(status.st_mode) ? O_RDONLY | O_DIRECTORY : O_RDONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal all count as unreadable.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
    return WEXITSTATUS(status) == 0;
}

ScopedUmask::ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}

ScopedUmask::~ScopedUmask() {
    ::umask(m_previous);
}

// The old mode is read before the change; if the path was missing (-1), the destructor leaves it
// alone.
ScopedMode::ScopedMode(QString path, int mode)
    : m_path(std::move(path)), m_previous(modeOf(m_path)) {
    ::chmod(QFile::encodeName(m_path).constData(), static_cast<mode_t>(mode));
}

ScopedMode::~ScopedMode() {
    if (m_previous >= 0)
        ::chmod(QFile::encodeName(m_path).constData(), static_cast<mode_t>(m_previous));
}

}  // namespace quippa::test
