/*
 * Registers the program to start at login by writing a desktop entry into the autostart folder
 * under the user's generic config location, and reports whether that entry exists and is enabled.
 * isRegistered reads the file and hands its text to entryIsEnabled. That check scans only the
 * [Desktop Entry] group for a key that turns the entry off. setLoginItem writes entryContent
 * through QSaveFile, and removeLoginItem deletes the file.
 */
#include "xdg_autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace quippa {

QString XdgAutostart::entryPath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("autostart/quippa.desktop"));
}

QByteArray XdgAutostart::entryContent() {
    return QByteArrayLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Quippa\n"
        "Comment=Ask an AI chat service about the text you selected, from any application\n"
        "Exec=quippa\n"
        "TryExec=quippa\n"
        "Icon=io.github.quippa.Quippa\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n");
}

bool XdgAutostart::entryIsEnabled(const QByteArray& content) {
    bool inMainGroup = false;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        // A group header switches the scan on or off, so keys under any other group, such as an
        // action group, are ignored.
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = line.left(equals).trimmed();
        // Values are lowercased, so Hidden=TRUE also disables the entry; keys are compared
        // case-sensitively.
        const QByteArray value = line.mid(equals + 1).trimmed().toLower();
        if (key == "Hidden" && value == "true") return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
    }
    // An empty file, or one with neither key, counts as enabled.
    return true;
}

bool XdgAutostart::isRegistered() const {
    QFile entry(entryPath());
    // A missing or unreadable file reads as not registered.
    if (!entry.open(QIODevice::ReadOnly)) return false;
    // An autostart entry is a few lines; read no more than a sane amount.
    return entryIsEnabled(entry.read(64 * 1024));
}

bool XdgAutostart::setLoginItem(QString* error) {
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).path())) {
        *error = QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).path());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entryContent()) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool XdgAutostart::removeLoginItem(QString* error) {
    QFile entry(entryPath());
    // An entry that is already absent counts as removed.
    if (!entry.exists() || entry.remove()) return true;
    *error = entry.errorString();
    return false;
}

}  // namespace quippa
