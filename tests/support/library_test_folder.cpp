/*
 * Fixture helpers: SetUp deletes the settings file and the device library folder so each test
 * starts empty, and static helpers write, read and list files.
 */
#include "library_test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/settings.h"
#include "library/library_folder.h"

namespace quippa::test {

void LibraryTest::SetUp() {
    QFile::remove(Settings().filePath());
    QDir(deviceFolder()).removeRecursively();
    // If the temporary folder could not be made, syncRoot would be empty, so the test stops here.
    ASSERT_TRUE(m_sync.isValid());
}

QString LibraryTest::deviceFolder() const {
    // Empty when the library has no device path.
    return LibraryFolder::devicePath().value_or(QString());
}

QString LibraryTest::deviceFile(const char* name) const {
    return QDir(deviceFolder()).filePath(QLatin1String(name));
}

void LibraryTest::writeFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are created first so tests can write to nested paths directly; any existing
    // content is truncated.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray LibraryTest::readFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives empty bytes, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QStringList LibraryTest::entries(const QString& folder, const QString& prefix) {
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (name.startsWith(prefix)) names << name;
    return names;
}

}  // namespace quippa::test
