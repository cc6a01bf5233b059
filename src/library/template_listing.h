#pragma once

#include <QList>
#include <QStringList>

#include "template_record.h"

namespace quippa {

// One line per template for `quippa templates`, fields separated by tabs:
// 1-based position, title, shortcut ("-" when none) and flags (the words
// reset, selection and submit joined by commas, "-" when none).
QStringList templateListing(const QList<TemplateRecord>& templates);

}  // namespace quippa
