/*
 * Copies the three library files one by one between the device folder and the sync folder when
 * syncing is switched and the user confirms. Each file is loaded first and copied only when it
 * parses, as raw bytes through savePrivateFile. A missing source leaves the destination's file
 * alone, and a failure for one file is logged without stopping the others. The setting changes
 * after the copy.
 */
#include "library_sync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/private_files.h"
#include "core/settings.h"
#include "library.h"
#include "library_file.h"
#include "library_folder.h"
#include "library_log.h"

namespace quippa {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Quippa", text);
}

struct SyncedFile {
    Library::List list;
    const char* name;  // for the log line
};

// The files that are copied, in this order; name is used only in the log line.
constexpr SyncedFile SyncedFiles[] = {
    {Library::List::Templates, "ChatGptTemplates"},
    {Library::List::History, "ChatGptHistory"},
    {Library::List::Pins, "ChatGptArchive"},
};

}  // namespace

LibrarySync::Question LibrarySync::questionForSwitch(bool turningOn) {
    if (turningOn)
        return {tr("Overwrite iCloud with the device data?"),
                tr("If you overwrite it, the old data in iCloud will be lost."),
                tr("Overwrite iCloud"), tr("Don't overwrite")};
    return {tr("Replace the device data with iCloud?"),
            tr("If you replace it, the old device data will be lost."), tr("Replace it"),
            tr("Don't replace")};
}

void LibrarySync::syncDeviceToiCloud() {
    const auto sync = LibraryFolder::syncPath(Settings());
    const auto device = LibraryFolder::devicePath();
    if (!sync || !device) return;
    copyLibrary(*device, *sync);
}

void LibrarySync::synciCloudToDevice() {
    const auto sync = LibraryFolder::syncPath(Settings());
    const auto device = LibraryFolder::devicePath();
    if (!sync || !device) return;
    copyLibrary(*sync, *device);
}

void LibrarySync::applySwitch(bool turningOn, bool confirmed) {
    // Declining skips the copy but still switches, so the library then reads whatever the newly
    // chosen folder holds.
    if (confirmed) {
        if (turningOn)
            syncDeviceToiCloud();
        else
            synciCloudToDevice();
    }
    Settings().setBool(QLatin1String(keys::UseiCloud), turningOn);
}

void LibrarySync::copyLibrary(const QString& from, const QString& to) {
    // canonicalFilePath is empty for a path that does not exist, so two missing folders would
    // compare equal; the exists check keeps that case from returning early.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() &&
        QFileInfo(from).exists())
        return;  // one folder under two names: nothing to copy
    if (!LibraryFolder::ensureExists(to)) return;
    for (const SyncedFile& file : SyncedFiles) {
        const QString name = Library::fileName(file.list);
        const QString source = QDir(from).filePath(name);
        // A list that is absent on the source side therefore survives on the destination side.
        if (!QFileInfo(source).isFile()) continue;  // the destination's file stays as it is
        QString error;
        // An unreadable source holds nothing to keep; copying it would only
        // destroy a good destination file.
        const LibraryFile::Contents contents = LibraryFile(source).load();
        if (contents.state != LibraryFile::State::Loaded)
            error = QStringLiteral("%1 is unreadable (%2); left the destination as it was")
                        .arg(source, contents.problem);
        else if (copyFile(source, QDir(to).filePath(name), &error))
            continue;
        qCWarning(lcLibrary).noquote()
            << QStringLiteral("iCloud %1 sync error %2").arg(QLatin1String(file.name), error);
    }
}

bool LibrarySync::copyFile(const QString& source, const QString& destination, QString* error) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = input.errorString();
        return false;
    }
    // The bytes are copied as read, not re-serialised from the loaded elements; reading one byte
    // past the limit catches a file that grew after it was loaded.
    const QByteArray contents = input.read(LibraryFile::MaximumSize + 1);
    if (input.error() != QFileDevice::NoError) {
        *error = input.errorString();
        return false;
    }
    if (contents.size() > LibraryFile::MaximumSize) {
        *error = QStringLiteral("%1 grew past %2 bytes").arg(source).arg(LibraryFile::MaximumSize);
        return false;
    }
    return savePrivateFile(destination, contents, error);
}

}  // namespace quippa
