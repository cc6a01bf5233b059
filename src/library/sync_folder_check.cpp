/*
 * Checks a chosen sync folder in increasing cost: empty path, existence, being a directory, and
 * finally whether a file can be created in it. The write probe targets the library sub-folder when
 * that directory already exists, and otherwise the folder itself. Each problem is a translated
 * sentence; an empty string means there is none.
 */
#include "sync_folder_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "library_folder.h"

namespace quippa {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Quippa", text);
}

}  // namespace

QString syncFolderProblem(const QString& path) {
    if (path.isEmpty()) return tr("No sync folder is chosen.");
    const QFileInfo folder(path);
    if (!folder.exists()) return tr("The sync folder %1 is not there.").arg(path);
    if (!folder.isDir()) return tr("%1 is not a folder.").arg(path);
    const QString library = QDir(path).filePath(QLatin1String(LibraryFolder::SubFolderName));
    // QTemporaryFile replaces the XXXXXX with unique characters and deletes the file when probe
    // goes out of scope, so the check leaves no file behind.
    QTemporaryFile probe(QDir(QFileInfo(library).isDir() ? library : path)
                             .filePath(QStringLiteral(".quippa-write-test-XXXXXX")));
    if (!probe.open()) return tr("The sync folder %1 cannot be written to.").arg(path);
    return {};
}

}  // namespace quippa
