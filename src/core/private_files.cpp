/*
 * Keeps private files owner-only. OwnerOnlyCreation sets the process umask to 077 while it holds a
 * process-wide recursive mutex, and restores the umask on destruction. makePrivateFolder and
 * savePrivateFile create files under that guard, and restrictToOwner trims the mode of paths that
 * already exist. Ownership checks compare stat's owner with the effective user id.
 */
#include "private_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcFiles, "quippa.files")

namespace quippa {

namespace {

constexpr mode_t OwnerOnlyMask = 077;

// Recursive so that a thread already holding a guard can nest another; each guard restores the
// umask it found, so the inner one puts back 077 and the outer one the original.
std::recursive_mutex& umaskTurn() {
    static std::recursive_mutex turn;
    return turn;
}

std::optional<struct stat> statusOf(const QString& path) {
    struct stat status {};
    // stat follows symbolic links; any failure, a missing path included, reads as no status.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
    return status;
}

QString octal(mode_t mode) {
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

// Makes an existing file of this user owner-only without a word: it is about
// to be replaced, whatever it held.
void makeOwnerOnly(const QString& path) {
    const auto status = statusOf(path);
    // 07700 keeps the owner and special bits, so 0644 becomes 0600; a failed chmod is ignored.
    if (status && status->st_uid == ::geteuid() && (status->st_mode & OwnerOnlyMask) != 0)
        ::chmod(QFile::encodeName(path).constData(), status->st_mode & 07700);
}

}  // namespace

OwnerOnlyCreation::OwnerOnlyCreation() : m_turn(umaskTurn()), m_previous(::umask(OwnerOnlyMask)) {}

OwnerOnlyCreation::~OwnerOnlyCreation() {
    ::umask(m_previous);
}

bool makePrivateFolder(const QString& path) {
    {
        const OwnerOnlyCreation ownerOnly;
        // Folders created here get 0700; the result is judged afterwards, so a folder that already
        // existed also counts.
        QDir().mkpath(path);
    }
    return QFileInfo(path).isDir();
}

void restrictToOwner(const QString& path) {
    const auto status = statusOf(path);
    if (!status || status->st_uid != ::geteuid()) return;
    const mode_t mode = status->st_mode & 07777;
    const mode_t othersKeep = S_ISDIR(status->st_mode) ? 0 : (S_IWGRP | S_IWOTH);
    // Example: a file at 0666 becomes 0622, keeping others' write bits and adding the advice
    // below; a folder at 0755 becomes 0700.
    const mode_t restricted = mode & (07700 | othersKeep);
    if (restricted == mode) return;
    if (::chmod(QFile::encodeName(path).constData(), restricted) != 0) {
        qCWarning(lcFiles).noquote()
            << QStringLiteral("%1 is open to other users and could not be made private: %2")
                   .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    QString message = QStringLiteral("%1 was open to other users (mode %2); now mode %3")
                          .arg(path, octal(mode), octal(restricted));
    if (restricted & othersKeep)
        message += QStringLiteral(
            ". Others could write to it: check it, then make it private "
            "(chmod 600)");
    qCWarning(lcFiles).noquote() << message;
}

bool savePrivateFile(const QString& path, QByteArrayView contents, QString* error) {
    // QSaveFile gives the new file the old one's mode: take others' access
    // away first, so that the contents never sit in a file they can open.
    makeOwnerOnly(path);
    const OwnerOnlyCreation ownerOnly;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(contents.data(), contents.size()) != contents.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool ownedByAnotherUser(const QString& path) {
    const auto status = statusOf(path);
    return status && status->st_uid != ::geteuid();
}

QString writableByOthers(const QString& path) {
    const auto status = statusOf(path);
    if (!status) return {};
    if (status->st_uid != ::geteuid()) return QStringLiteral("another user owns it");
    if (status->st_mode & (S_IWGRP | S_IWOTH)) return QStringLiteral("other users can write to it");
    return {};
}

}  // namespace quippa
