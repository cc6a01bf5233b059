/*
 * Checks the HTML pieces the answer page is built from. styleBlock turns an appearance, font
 * family and size into a style element, and scriptStringLiteral quotes text for use in a script.
 * markDownToHTML converts an answer and puts that style block in front of it; markDownToPastedHTML
 * converts it for pasting, keeping the font but not the colours.
 */
#include "gui/response_page.h"

#include <gtest/gtest.h>

using namespace quippa;

// The size is cut, not rounded: 13.7 gives 13px, and the same size is repeated for table cells at
// the end of the block.
TEST(StyleBlock, CarriesTheAppearanceColoursAndTheTruncatedFontSize) {
    const QString dark = styleBlock({Appearance::Dark, "DejaVu Sans", 13.7});
    EXPECT_TRUE(dark.startsWith(
        "<style>body { font-family: \"DejaVu Sans\", sans-serif; font-size: 13px;\n"));
    EXPECT_TRUE(dark.contains("background-color: #121212;\n            color: #E0E0E0;\n"));
    EXPECT_TRUE(dark.endsWith("}\ntable th, td { font-size: 13px; }</style>"));

    const QString light = styleBlock({Appearance::Light, "Serif", 14.0});
    EXPECT_TRUE(light.contains("background-color: white;\n            color: black;\n"));
    EXPECT_TRUE(light.contains("font-size: 14px;"));

    // Appearance::None sets no colours at all.
    const QString none = styleBlock({Appearance::None, "Serif", 14.0});
    EXPECT_FALSE(none.contains("background-color"));
    EXPECT_FALSE(none.contains("color:"));
}

// The quote and closing tag in the font name must neither end the style element nor bring a script
// into the page.
TEST(StyleBlock, AFontNameCannotBreakOutOfTheStyle) {
    const QString block = styleBlock({Appearance::Light, "Evil\"</style><script>x()</script>", 12});
    EXPECT_EQ(block.count("</style>"), 1);
    EXPECT_FALSE(block.contains("<script>"));
}

TEST(ScriptStringLiteral, EscapesEverythingAScriptStringNeeds) {
    const struct {
        QString text;
        QString literal;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\nb", "\"a\\nb\""},
        {"a\r\nb", "\"a\\r\\nb\""},
        {"back\\slash and \\n", "\"back\\\\slash and \\\\n\""},
        {QString("tab\there"), "\"tab\\u0009here\""},
        {QString::fromUtf16(u"line\u2028sep"), "\"line\\u2028sep\""},
        {QString::fromUtf16(u"日本語 \U0001F600"), QString::fromUtf16(u"\"日本語 \U0001F600\"")},
    };
    for (const auto& c : cases) EXPECT_EQ(scriptStringLiteral(c.text), c.literal);
}

TEST(MarkDownToHTML, IsTheStyleBlockFollowedByTheConvertedAnswer) {
    const PageStyle style{Appearance::Dark, "Sans", 14};
    const QString page = markDownToHTML("# Title\n\nSome *text*.", style);
    ASSERT_TRUE(page.startsWith(styleBlock(style)));
    const QString html = page.mid(styleBlock(style).size());
    EXPECT_TRUE(html.contains("<h1>Title</h1>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<em>text</em>")) << html.toStdString();
    // Empty markdown gives the style block alone.
    EXPECT_EQ(markDownToHTML(QString(), style), styleBlock(style));
}

// Pasted into a document with a white page, the dark panel's light grey text
// would be unreadable: the pasted HTML keeps the font and drops the colours.
TEST(MarkDownToPastedHTML, KeepsTheFontAndDropsTheColours) {
    // 15.5 is cut to 15px. "color" is checked case-insensitively, so neither background-color nor
    // color may survive in any appearance.
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light, Appearance::None}) {
        const PageStyle style{appearance, "DejaVu Serif", 15.5};
        const QString html = markDownToPastedHTML("# Title\n\nSome *text*.", style);
        EXPECT_FALSE(html.contains("color", Qt::CaseInsensitive)) << html.toStdString();
        EXPECT_FALSE(html.contains("#121212")) << html.toStdString();
        EXPECT_FALSE(html.contains("#E0E0E0", Qt::CaseInsensitive)) << html.toStdString();
        EXPECT_TRUE(html.contains("font-family: \"DejaVu Serif\", sans-serif; font-size: 15px;"))
            << html.toStdString();
        EXPECT_TRUE(html.contains("<h1>Title</h1>")) << html.toStdString();
        EXPECT_TRUE(html.contains("<em>text</em>")) << html.toStdString();
    }
}
