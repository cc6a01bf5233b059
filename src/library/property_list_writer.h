#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace quippa {

// Writes the standard XML property-list format: XML declaration, the plist
// document type, <plist version="1.0">, tab indentation. Takes the value types
// PropertyListReader gives back (QVariantList, QVariantMap, QString, integers,
// double, bool, QDateTime, QByteArray).
class PropertyListWriter {
public:
    // The document, or nothing with the reason in *error when a value has a
    // type a property list cannot hold. Characters that XML 1.0 cannot carry
    // (most control characters, unpaired surrogates) are written as U+FFFD so
    // that the file stays readable.
    static std::optional<QByteArray> write(const QVariant& root, QString* error = nullptr);
};

}  // namespace quippa
