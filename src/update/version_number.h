#pragma once

#include <QString>

namespace quippa {

// Compares two version texts by their dot-separated numeric components, so
// 2.10 is newer than 2.9 and 1.2.3 newer than 1.2 (missing components count as
// 0). A component's leading digits count; anything after them is ignored.
// Returns <0, 0 or >0 as a is older than, equal to or newer than b.
int compareVersions(const QString& a, const QString& b);

}  // namespace quippa
