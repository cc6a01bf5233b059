/*
 * Tests duplicateTemplate and moveTemplate on lists of TemplateRecord built from titles alone.
 * Each function returns the index where the affected record ends up, or -1 for an index out of
 * range, in which case the list stays as it was.
 */
#include "library/template_list_edits.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace quippa;

namespace {

// Records differ only in title, so titlesOf shows the order after an edit.
QList<TemplateRecord> titled(const QStringList& titles) {
    QList<TemplateRecord> templates;
    for (const QString& title : titles) {
        TemplateRecord record;
        record.title = title;
        templates << record;
    }
    return templates;
}

QStringList titlesOf(const QList<TemplateRecord>& templates) {
    QStringList titles;
    for (const TemplateRecord& record : templates) titles << record.title;
    return titles;
}

}  // namespace

TEST(TemplateListEditsTest, ACopyFollowsItsSourceWithoutTheShortcut) {
    QList<TemplateRecord> templates = titled({"a", "b", "c", "d", "e"});
    templates[2].contents = QStringLiteral("text <<selection>>");
    templates[2].submit = true;
    templates[2].keyEquivalent = QStringLiteral("t");
    templates[2].keyCode = 84;
    templates[2].modifiers = 0x100000;

    // The copy is inserted directly after its source, at index 3, and its title is the source's
    // title followed by " copy".
    EXPECT_EQ(duplicateTemplate(templates, 2), 3);
    EXPECT_EQ(titlesOf(templates), (QStringList{"a", "b", "c", "c copy", "d", "e"}));
    const TemplateRecord& copy = templates[3];
    // The key equivalent, key code and modifiers are cleared so the copy does not share the
    // source's shortcut. Contents and flags are copied unchanged.
    EXPECT_FALSE(copy.hasShortcut());
    EXPECT_EQ(copy.keyCode, 0);
    EXPECT_EQ(copy.modifiers, 0);
    EXPECT_EQ(copy.contents, templates[2].contents);
    EXPECT_TRUE(copy.submit);
    EXPECT_TRUE(templates[2].hasShortcut());  // the source keeps its own

    // 6 equals the new size, one past the last index, so it is refused just like -1.
    EXPECT_EQ(duplicateTemplate(templates, 6), -1);
    EXPECT_EQ(duplicateTemplate(templates, -1), -1);
    EXPECT_EQ(templates.size(), 6);
}

TEST(TemplateListEditsTest, ARowMovesIntoTheGapItWasDroppedOn) {
    struct Case {
        qsizetype from, dropRow, expectedIndex;
        QStringList expected;
    };
    // dropRow is a gap: 0 is before the first row and 4 is after the last. Moving row 0 to gap 3
    // removes it first, which shifts the gap down by one, so it lands at index 2 between c and d.
    // Dropping a row on either gap next to itself changes nothing.
    const Case cases[] = {
        {0, 3, 2, {"b", "c", "a", "d"}},   // downwards: the gap before row 3
        {3, 0, 0, {"d", "a", "b", "c"}},   // upwards to the top
        {1, 4, 3, {"a", "c", "d", "b"}},   // to the end
        {2, 2, 2, {"a", "b", "c", "d"}},   // onto its own gap
        {2, 3, 2, {"a", "b", "c", "d"}},   // the gap right after itself
        {4, 0, -1, {"a", "b", "c", "d"}},  // no such row
        {0, 5, -1, {"a", "b", "c", "d"}},  // no such gap
    };
    for (const Case& c : cases) {
        QList<TemplateRecord> templates = titled({"a", "b", "c", "d"});
        EXPECT_EQ(moveTemplate(templates, c.from, c.dropRow), c.expectedIndex)
            << c.from << " to " << c.dropRow;
        EXPECT_EQ(titlesOf(templates), c.expected) << c.from << " to " << c.dropRow;
    }
}
