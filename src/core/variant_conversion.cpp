/*
 * Strict conversions of stored setting values into strings, integers, doubles and bools. Each
 * accepts its own type, any numeric type (Bool included) via isNumber, and for the numeric and
 * bool forms trimmed text. Anything else gives nothing instead of a default.
 * ShortcutRecord::fromMap relies on this to reject records with missing or mistyped fields.
 */
#include "variant_conversion.h"

#include <QStringList>

namespace quippa {

namespace {
// Bool counts as a number here, so true and false become 1 and 0, and any number can become a
// bool.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}
}  // namespace

std::optional<QString> variantToString(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QString:
            return value.toString();
        case QMetaType::QStringList:
            // A hand-written value with a comma reads back as a list; keep what was written.
            return value.toStringList().join(QStringLiteral(", "));
        case QMetaType::QByteArray:
            return QString::fromUtf8(value.toByteArray());
        default:
            // Any other type gives nothing. This includes the invalid QVariant that
            // QVariantMap::value returns for a missing key.
            return isNumber(value) ? std::optional(value.toString()) : std::nullopt;
    }
}

std::optional<qint64> variantToInteger(const QVariant& value) {
    bool ok = false;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // Doubles are truncated toward zero: 3.9 gives 3 and -3.9 gives -3. The bounds keep the
        // cast inside qint64, and NaN fails both tests.
        if (number >= -9.2e18 && number <= 9.2e18) return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (isNumber(value)) return value.toLongLong();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    // Text is trimmed and must be a whole integer: " 42 " gives 42, while "4.2" gives nothing.
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<double> variantToDouble(const QVariant& value) {
    bool ok = false;
    if (isNumber(value)) return value.toDouble();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const double number = value.toString().trimmed().toDouble(&ok);
    // Text that parses to infinity or NaN is refused.
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

std::optional<bool> variantToBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // Any nonzero number read as an integer gives true.
    if (isNumber(value)) return value.toLongLong() != 0;
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    // Case-insensitive: only "true", "false", "1" and "0" are accepted, so "yes" gives nothing.
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"1") return true;
    if (text == u"false" || text == u"0") return false;
    return std::nullopt;
}

}  // namespace quippa
