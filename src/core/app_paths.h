#pragma once

#include <QStandardPaths>
#include <QString>
#include <optional>

namespace quippa {

// The first folder of a standard location, with a component appended, created
// owner-only with its missing parents. Nothing (and the reason in *error) when
// it cannot be made.
std::optional<QString> findOrCreateDirectory(QStandardPaths::StandardLocation location,
                                             const QString& component, QString* error = nullptr);

// Quippa's own data folder (~/.local/share/Quippa), owner-only; nothing when it
// cannot be made.
std::optional<QString> applicationSupportDirectory();

}  // namespace quippa
