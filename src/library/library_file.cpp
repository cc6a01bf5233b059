/*
 * Reads and writes one library file. load classifies the file as missing, unreadable or loaded.
 * save and remove both run load first, so that an existing file that fails to parse is renamed
 * aside by keepAside instead of being overwritten or deleted. Warnings go to the library log
 * category.
 */
#include "library_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/private_files.h"
#include "library_log.h"
#include "property_list_reader.h"
#include "property_list_writer.h"

namespace quippa {

LibraryFile::Contents LibraryFile::load() const {
    const QFileInfo info(m_path);
    // A dangling symbolic link does not count as missing: it falls through and is reported as not
    // a regular file.
    if (!info.exists() && !info.isSymLink()) return {};
    const auto unreadable = [&](const QString& problem) {
        qCWarning(lcLibrary).noquote() << "Cannot read" << m_path << "-" << problem;
        return Contents{State::Unreadable, {}, problem};
    };
    if (!info.isFile()) return unreadable(QStringLiteral("not a regular file"));
    if (info.size() > MaximumSize)
        return unreadable(QStringLiteral("the file is larger than %1 bytes").arg(MaximumSize));
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return unreadable(file.errorString());
    // Reads one byte past the limit because the file can grow after the size check: 67108864 bytes
    // are allowed, while 67108865 bytes read back mean the file is too large.
    const QByteArray bytes = file.read(MaximumSize + 1);
    if (file.error() != QFileDevice::NoError) return unreadable(file.errorString());
    if (bytes.size() > MaximumSize)
        return unreadable(QStringLiteral("the file is larger than %1 bytes").arg(MaximumSize));
    QString error;
    const auto root = PropertyListReader::read(bytes, &error);
    if (!root) return unreadable(error);
    if (root->typeId() != QMetaType::QVariantList)
        return unreadable(QStringLiteral("the root is not an array"));
    return {State::Loaded, root->toList(), {}};
}

bool LibraryFile::save(const QVariantList& elements) const {
    QString error;
    // Serialises first, so a failure here leaves the file on disk untouched.
    const auto document = PropertyListWriter::write(elements, &error);
    if (!document) {
        qCWarning(lcLibrary).noquote()
            << "Failed to save array to file path:" << m_path << "-" << error;
        return false;
    }
    const Contents old = load();
    // A missing or loadable file is simply replaced; only an unreadable one must be moved away
    // first.
    if (old.state == State::Unreadable && !keepAside(old.problem)) {
        qCWarning(lcLibrary).noquote() << "Failed to save array to file path:" << m_path;
        return false;
    }
    if (!savePrivateFile(m_path, *document, &error)) {
        qCWarning(lcLibrary).noquote()
            << "Failed to save array to file path:" << m_path << "-" << error;
        return false;
    }
    return true;
}

void LibraryFile::remove() const {
    // The user cleared a list that showed as empty: what could not be read is
    // kept, not deleted unseen.
    const Contents old = load();
    if (old.state == State::Unreadable) {
        // The result is ignored: when the rename fails, the file stays where it was and the
        // failure is already logged.
        keepAside(old.problem);
        return;
    }
    if (old.state == State::Loaded && !QFile::remove(m_path))
        qCWarning(lcLibrary).noquote() << "Cannot remove" << m_path;
}

bool LibraryFile::keepAside(const QString& problem) const {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + QStringLiteral(".unreadable-") + stamp;
    // Picks a free name: NAME.unreadable-STAMP, then NAME.unreadable-STAMP-2, -3 and so on; a
    // dangling link also counts as taken.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = m_path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    restrictToOwner(m_path);  // what it holds may still be private
    if (!QFile::rename(m_path, aside)) {
        qCWarning(lcLibrary).noquote()
            << QStringLiteral("Cannot keep the unreadable file %1 aside as %2; left it untouched")
                   .arg(m_path, aside);
        return false;
    }
    qCWarning(lcLibrary).noquote()
        << QStringLiteral("Kept the unreadable file %1 (%2) as %3").arg(m_path, problem, aside);
    return true;
}

}  // namespace quippa
