/*
 * List operations for the template editor, duplicating and moving entries. Index checks return -1
 * without touching the list.
 */
#include "template_list_edits.h"

#include <QCoreApplication>

namespace quippa {

qsizetype duplicateTemplate(QList<TemplateRecord>& templates, qsizetype index) {
    if (index < 0 || index >= templates.size()) return -1;
    TemplateRecord copy = templates.at(index);
    // The copy keeps its contents, flags, slider and unknown keys; only the title and the three
    // shortcut fields change.
    copy.title = QCoreApplication::translate("Quippa", "%1 copy").arg(copy.title);
    copy.keyEquivalent.clear();
    copy.keyCode = 0;
    copy.modifiers = 0;
    templates.insert(index + 1, copy);
    return index + 1;
}

qsizetype moveTemplate(QList<TemplateRecord>& templates, qsizetype from, qsizetype dropRow) {
    if (from < 0 || from >= templates.size() || dropRow < 0 || dropRow > templates.size())
        return -1;
    // dropRow counts the gaps of the list before the move. When the item comes from above the gap,
    // taking it out shifts the gap up by one. With size 3, from 0 and dropRow 3 give to 2, and
    // from 2 and dropRow 0 give 0. A dropRow equal to from or from + 1 leaves the item in place.
    const qsizetype to = from < dropRow ? dropRow - 1 : dropRow;
    templates.move(from, to);
    return to;
}

}  // namespace quippa
