#pragma once

#include <QVariantMap>

// Typed reads of one key of a stored record. A missing key or a value of
// another type gives the empty value, and the key is taken out of *rest so
// that what remains there are the keys the record type does not know.
namespace quippa::record_fields {

QString takeString(QVariantMap& rest, const char* key);
bool takeBool(QVariantMap& rest, const char* key);
qint64 takeInteger(QVariantMap& rest, const char* key);
// Accepts integers too: a whole number written as <integer> is still a number.
double takeReal(QVariantMap& rest, const char* key);

}  // namespace quippa::record_fields
