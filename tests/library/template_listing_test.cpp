#include "template_listing.h"

#include <gtest/gtest.h>

#include "shortcut_record.h"
#include "template_shortcut_text.h"

using namespace quippa;

TEST(TemplateListingTest, ShortcutsShowModifierSymbolsInOrderThenTheKeyName) {
    const struct {
        const char* key;
        qint64 modifiers;
        const char* shown;
    } cases[] = {
        {"", qint64(modifier::Command), ""},
        {"o", qint64(modifier::Command | modifier::Control), "⌃⌘O"},
        {"A", qint64(modifier::Command), "⇧⌘A"},
        {"1", qint64(modifier::Shift | modifier::Option | modifier::Command | modifier::Control),
         "⇧⌃⌥⌘1"},
        {" ", qint64(modifier::Option), "⌥[space]"},
        {"\r", qint64(modifier::Command), "⌘↩"},
        {"\x1b", qint64(modifier::Command), "⌘[esc]"},
        {"\xef\x9c\x88", 0, "[F5]"},                        // U+F708
        {"\xef\x9c\x80", qint64(modifier::Command), "⌘↑"},  // U+F700
        {"é", qint64(modifier::Command), "⌘é"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(templateShortcutText(QString::fromUtf8(c.key), c.modifiers),
                  QString::fromUtf8(c.shown))
            << c.shown;
}

TEST(TemplateListingTest, OneLinePerTemplateWithPositionTitleShortcutAndFlags) {
    TemplateRecord plain;
    plain.title = QStringLiteral("Plain");
    TemplateRecord full;
    full.title = QStringLiteral("Two\nlines\tand a tab");
    full.reset = full.copySelection = full.submit = true;
    full.keyEquivalent = QStringLiteral("t");
    full.modifiers = qint64(modifier::Command);
    TemplateRecord submitOnly;
    submitOnly.title = QStringLiteral("Go");
    submitOnly.submit = true;
    submitOnly.modifiers = qint64(modifier::Command);  // no key: no shortcut

    EXPECT_EQ(templateListing({plain, full, submitOnly}),
              (QStringList{QStringLiteral("1\tPlain\t-\t-"),
                           QString::fromUtf8("2\tTwo lines and a tab\t⌘T\treset,selection,submit"),
                           QStringLiteral("3\tGo\t-\tsubmit")}));
    EXPECT_TRUE(templateListing({}).isEmpty());
}
