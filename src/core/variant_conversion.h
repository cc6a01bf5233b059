#pragma once

#include <QVariant>
#include <optional>

namespace quippa {

// Strict conversions of stored values: a value that does not hold the wanted
// type (a word where a number belongs, say) gives nothing instead of a guess.
std::optional<QString> variantToString(const QVariant& value);
std::optional<qint64> variantToInteger(const QVariant& value);
std::optional<double> variantToDouble(const QVariant& value);
std::optional<bool> variantToBool(const QVariant& value);

}  // namespace quippa
