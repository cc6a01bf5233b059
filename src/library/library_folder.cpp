/*
 * Chooses the library folder from Settings on every call. It is the sync folder's sub-folder when
 * syncing is asked for and the sync folder is a directory, otherwise the device data folder's
 * sub-folder. Only current and ensureExists touch the disk.
 */
#include "library_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/private_files.h"
#include "core/settings.h"
#include "library_log.h"

namespace quippa {

std::optional<QString> LibraryFolder::devicePath() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) return std::nullopt;
    return QDir(data).filePath(QLatin1String(SubFolderName));
}

std::optional<QString> LibraryFolder::syncPath(const Settings& settings) {
    const QString folder = settings.stringForKey(keys::SyncFolder);
    // Only the sync folder itself must exist; its sub-folder is created later by ensureExists.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return std::nullopt;
    return QDir(folder).filePath(QLatin1String(SubFolderName));
}

bool LibraryFolder::isSyncing(const Settings& settings) {
    return settings.boolForKey(keys::UseiCloud) && syncPath(settings).has_value();
}

std::optional<QString> LibraryFolder::currentPath(const Settings& settings) {
    return isSyncing(settings) ? syncPath(settings) : devicePath();
}

std::optional<QString> LibraryFolder::current(const Settings& settings) {
    const auto path = currentPath(settings);
    if (!path || !ensureExists(*path)) return std::nullopt;
    return path;
}

bool LibraryFolder::ensureExists(const QString& path) {
    if (!makePrivateFolder(path)) {
        qCWarning(lcLibrary).noquote() << "Cannot create the library folder" << path;
        return false;
    }
    // Also runs for a folder that already existed, so an existing folder is made owner-only too.
    restrictToOwner(path);
    return true;
}

}  // namespace quippa
