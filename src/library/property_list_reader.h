#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace quippa {

// Reads XML property lists as any property-list writer makes them (any
// indentation, any key order, comments, entities, CDATA). Values map to
// QVariant: array → QVariantList, dict → QVariantMap, string → QString,
// integer → qint64 (quint64 above its range), real → double, true/false →
// bool, date → QDateTime in UTC, data → QByteArray.
class PropertyListReader {
public:
    // The root value, or nothing with the reason in *error. Text in UTF-8 (the
    // default) must be valid UTF-8: a damaged file is refused, not guessed at.
    static std::optional<QVariant> read(const QByteArray& document, QString* error = nullptr);
};

}  // namespace quippa
