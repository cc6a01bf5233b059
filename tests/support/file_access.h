#pragma once

#include <sys/types.h>

#include <QString>

namespace quippa::test {

// The permission bits of a file or folder (e.g. 0600), or -1 when it is missing.
int modeOf(const QString& path);

// Whether the tests can act as another, unprivileged local user (they run as
// root in CI; elsewhere they can only look at the modes).
bool canActAsAnotherUser();

// Whether user "nobody" can open the file for reading (or list the folder),
// tried in a child process that has become that user.
bool anotherUserCanRead(const QString& path);

// Sets the process's umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

// Gives a folder another mode for the life of the object, e.g. so that
// another user can reach what lies inside the test's home.
class ScopedMode {
public:
    ScopedMode(QString path, int mode);
    ~ScopedMode();
    ScopedMode(const ScopedMode&) = delete;
    ScopedMode& operator=(const ScopedMode&) = delete;

private:
    QString m_path;
    int m_previous;
};

}  // namespace quippa::test
