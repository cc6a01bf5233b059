/*
 * Typed takers for the known keys of a stored record. Each removes its key from the map whether or
 * not the value has the wanted type, so a wrongly typed known key is dropped rather than left
 * among the unknown ones.
 */
#include "record_fields.h"

namespace quippa::record_fields {

namespace {
QVariant take(QVariantMap& rest, const char* key) {
    return rest.take(QLatin1String(key));
}

// Accepts the signed and unsigned integer types, both 32 and 64 bit.
bool isInteger(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
           type == QMetaType::ULongLong;
}
}  // namespace

QString takeString(QVariantMap& rest, const char* key) {
    const QVariant value = take(rest, key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool takeBool(QVariantMap& rest, const char* key) {
    const QVariant value = take(rest, key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

qint64 takeInteger(QVariantMap& rest, const char* key) {
    const QVariant value = take(rest, key);
    // The reader gives quint64 only above the qint64 range, so such a value reads as 0.
    if (value.typeId() == QMetaType::ULongLong) return 0;  // beyond any key code or mask
    return isInteger(value) ? value.toLongLong() : 0;
}

double takeReal(QVariantMap& rest, const char* key) {
    const QVariant value = take(rest, key);
    const int type = value.typeId();
    // An <integer>3</integer>, read as qint64, gives 3.0.
    if (type == QMetaType::Double || type == QMetaType::Float || isInteger(value))
        return value.toDouble();
    return 0.0;
}

}  // namespace quippa::record_fields
