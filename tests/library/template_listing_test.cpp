/*
 * Checks templateListing, which gives one tab-separated line per template. Each line holds the
 * 1-based position, the title with newlines and tabs turned into spaces, the shortcut or "-", and
 * the set flags comma-separated or "-".
 */
#include "library/template_listing.h"

#include <gtest/gtest.h>

#include "core/shortcut_record.h"

using namespace quippa;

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
    // An empty list gives no lines at all.
    EXPECT_TRUE(templateListing({}).isEmpty());
}
