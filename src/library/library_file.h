#pragma once

#include <QString>
#include <QVariantList>

namespace quippa {

// One file of the library: a property list whose root is an array. Reads
// never change the file; saves replace it atomically with an owner-only file,
// and a file that exists but cannot be read is moved aside (owner-only too)
// first instead of being overwritten.
class LibraryFile {
public:
    // Larger files are refused unread: no library list comes near this.
    static constexpr qint64 MaximumSize = 64 * 1024 * 1024;

    enum class State { Missing, Unreadable, Loaded };
    struct Contents {
        State state = State::Missing;
        QVariantList elements;
        QString problem;  // why an existing file is unreadable
    };

    explicit LibraryFile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    Contents load() const;
    // Writes the array atomically. Before the first save over an unreadable
    // file, keeps that file beside it as NAME.unreadable-YYYYMMDD-HHMMSS; if
    // that fails, nothing is written. Failures are logged.
    bool save(const QVariantList& elements) const;
    // Removes the file (an unreadable one is kept aside instead); a missing
    // file is not an error.
    void remove() const;

private:
    bool keepAside(const QString& problem) const;

    QString m_path;
};

}  // namespace quippa
