/*
 * Tests takeServiceText. It uses the given text, or the primary selection when none is given. A
 * non-empty result replaces the clipboard with that plain text alone and is returned. With nothing
 * to take, it returns nullopt and leaves both the clipboard and its changed signal untouched.
 */
#include "platform/service_text.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/fake/fake_clipboard.h"

using namespace quippa;

namespace {

const ClipboardContents UsersClipboard = {{"text/html", "<b>mine</b>"}, {"text/plain", "mine"}};

TEST(ServiceText, TheGivenTextElseThePrimarySelectionReplacesTheClipboard) {
    FakeClipboard clipboard;
    clipboard.setContents(UsersClipboard);
    clipboard.setPrimarySelection(QStringLiteral(u"highlighted \u00e9\u4e2d"));

    // The given text wins over the primary selection that is set above.
    EXPECT_EQ(takeServiceText(clipboard, QString("piped")), "piped");
    // Only the plain text: the user's rich copy would paste instead of it.
    EXPECT_EQ(clipboard.contents(), ClipboardContents({{"text/plain", "piped"}}));

    EXPECT_EQ(takeServiceText(clipboard, std::nullopt),
              QStringLiteral(u"highlighted \u00e9\u4e2d"));
    EXPECT_EQ(clipboard.text(), QStringLiteral(u"highlighted \u00e9\u4e2d"));
}

TEST(ServiceText, WithoutTextNothingHappens) {
    const struct {
        std::optional<QString> given;
        QString primarySelection;
    } cases[] = {
        {std::nullopt, ""},
        {QString(""), "highlighted"},  // the empty text given wins over the selection
    };
    // A given empty string still counts as given, so the highlighted selection is never used.
    for (const auto& c : cases) {
        FakeClipboard clipboard;
        clipboard.setContents(UsersClipboard);
        clipboard.setPrimarySelection(c.primarySelection);
        // The spy shows that no write happened at all, not even one that restored the same
        // contents.
        QSignalSpy changed(&clipboard, &Clipboard::changed);
        EXPECT_EQ(takeServiceText(clipboard, c.given), std::nullopt);
        EXPECT_EQ(clipboard.contents(), UsersClipboard);
        EXPECT_EQ(changed.count(), 0);
    }
}

}  // namespace
