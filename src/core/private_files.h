#pragma once

#include <sys/types.h>

#include <QByteArrayView>
#include <QString>
#include <mutex>

namespace quippa {

// Files that hold the API key, prompts or answers are their owner's alone:
// folders 0700 and files 0600, whatever the umask.

// While one lives, the files and folders this process creates are its
// owner's alone. The umask belongs to the whole process, so guards on
// different threads take turns.
class OwnerOnlyCreation {
public:
    OwnerOnlyCreation();
    ~OwnerOnlyCreation();
    OwnerOnlyCreation(const OwnerOnlyCreation&) = delete;
    OwnerOnlyCreation& operator=(const OwnerOnlyCreation&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_turn;
    mode_t m_previous;
};

// Creates the folder and its missing parents, owner-only; folders that exist
// already are left as they are. True when the folder exists afterwards.
bool makePrivateFolder(const QString& path);

// Takes other users' access away from a folder of this user, and their read
// access from a file of this user; says so in the log (once, as it is then
// done). Their write access to a file stays: it may hold what they wrote, which
// only its owner can judge, and writableByOthers goes on saying so until the
// owner takes it away. Others' files and missing ones are left alone.
void restrictToOwner(const QString& path);

// Replaces the file atomically with `contents`; the new file is owner-only
// whatever the umask and whatever the mode of the file it replaces.
bool savePrivateFile(const QString& path, QByteArrayView contents, QString* error);

// True when the file or folder exists and another user owns it.
bool ownedByAnotherUser(const QString& path);

// Why someone other than this user may have written the file or folder:
// another user owns it, or group or others may write to it. Empty when only
// this user (or nobody, when it is missing) can have.
QString writableByOthers(const QString& path);

}  // namespace quippa
