#pragma once

#include <QList>

#include "template_record.h"

namespace quippa {

// The template editor's changes to a template list, apart from its widgets.

// Inserts a copy of the template at `index` right after it, titled "<title>
// copy" and without a shortcut (two templates must not share one). Returns the
// copy's index, or -1 when `index` is out of range.
qsizetype duplicateTemplate(QList<TemplateRecord>& templates, qsizetype index);

// Moves the template at `from` into the gap before row `dropRow` (0 to
// size). Returns its new index, or -1 when either index is out of range.
qsizetype moveTemplate(QList<TemplateRecord>& templates, qsizetype from, qsizetype dropRow);

}  // namespace quippa
