#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace quippa {

// Quippa's entry in the maker's version list: a property-list dictionary
// keyed by application id.
struct VersionEntry {
    QString version;
    QUrl url;           // the download, http or https only
    QString message;    // the maker's note, may be empty
    QUrl historyPage;   // the release notes, may be empty
    QByteArray sha256;  // expected digest of the download (raw bytes), may be empty
};

inline constexpr char UpdateApplicationId[] = "io.github.quippa.Quippa";

// Reads the entry under the application id, or nothing with the reason in
// *error when the list cannot be read, has no such entry, or the entry lacks a
// version or a web download address.
std::optional<VersionEntry> readVersionList(const QByteArray& document, QString* error);

}  // namespace quippa
