/*
 * Finds the first standard location for a kind of data, creates an owner-only subfolder there and
 * returns its path. Returns nothing when no location exists or the folder cannot be made.
 */
#include "app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include "private_files.h"

Q_LOGGING_CATEGORY(lcPaths, "quippa.paths")

namespace quippa {

std::optional<QString> findOrCreateDirectory(QStandardPaths::StandardLocation location,
                                             const QString& component, QString* error) {
    const QStringList paths = QStandardPaths::standardLocations(location);
    if (paths.isEmpty()) return std::nullopt;
    QString path = paths.constFirst();
    if (!component.isEmpty()) path = QDir(path).filePath(component);
    if (!makePrivateFolder(path)) {
        if (error) *error = QStringLiteral("Cannot create the folder %1").arg(path);
        return std::nullopt;
    }
    // Success clears any earlier message, so the caller sees error text only after a failure.
    if (error) error->clear();
    return path;
}

std::optional<QString> applicationSupportDirectory() {
    QString error;
    // The folder takes the application's name, so that name must be set before this call; the
    // commands set it to "Quippa".
    auto path = findOrCreateDirectory(QStandardPaths::GenericDataLocation,
                                      QCoreApplication::applicationName(), &error);
    if (!path) {
        qCWarning(lcPaths).noquote()
            << "*** Unable to find or create application support directory:\n" + error;
        return path;
    }
    restrictToOwner(*path);  // it holds the library: prompts and answers
    return path;
}

}  // namespace quippa
