/*
 * Checks the RTF writer by converting HTML to RTF and reading the result back with the separate
 * reader, so the tests assert on text, styles, links and table layout rather than on exact bytes.
 * Markdown first goes through the chat extensions to HTML, the same path an answer takes. The font
 * passed in serves only as the base font. A few tests also look for raw control words in the
 * bytes.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QTextDocument>
#include <string>

#include "markdown/markdown.h"
#include "rtf/rtf_document.h"
#include "rtf/rtf_text.h"
#include "rtf_reader.h"

namespace quippa {
namespace {

using test::readRtf;
using test::RtfContents;

QFont chatFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(13);
    return font;
}

// Renders markdown with the chat extensions into the HTML page that the writer takes as input.
QString pageOf(const std::string& markdown) {
    return QString::fromStdString(
        markdown::Markdown::HTMLStringWithMarkdown(markdown, markdown::ChatExtensions));
}

RtfContents roundTrip(const QString& html) {
    const RtfContents contents = readRtf(rtf::rtfFromHtml(html, chatFont()));
    EXPECT_TRUE(contents.balanced);
    EXPECT_TRUE(contents.asciiOnly);
    return contents;
}

TEST(RtfText, EscapesSpecialsAndWritesEveryNonAsciiCharacterAsUnicode) {
    const struct {
        QString text;
        QByteArray rtf;
    } cases[] = {
        {QStringLiteral("a{b}\\c"), "a\\{b\\}\\\\c"},
        {QStringLiteral(u"caf\u00e9"), "caf\\u233?"},
        {QStringLiteral(u"\u65e5"), "\\u26085?"},
        {QStringLiteral(u"\uffef"), "\\u-17?"},
        {QStringLiteral(u"\U0001F600"), "\\u-10179?\\u-8704?"},
        {QStringLiteral(u"a\tb\u2028c"), "a\\tab b\\line c"},
        {QStringLiteral(u"a\u0001\u007f\ufffcb"), "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(rtf::escapedText(c.text), c.rtf) << c.text.toStdString();
    // Braces in font names and field arguments are escaped so that they cannot close a group, and
    // quotes in a field argument are percent-encoded as %22.
    EXPECT_EQ(rtf::escapedFontName(u"Evil;}{"), "Evil\\}\\{");
    EXPECT_EQ(rtf::escapedFieldArgument(u"https://x/\"a\"{b}"), "https://x/%22a%22\\{b\\}");
}

TEST(RtfWriter, TextBoldAndItalicRunsSurviveARoundTrip) {
    const RtfContents contents = roundTrip(
        pageOf("Plain **bold** and *italic* and ***both*** and ~~gone~~ {x} back\\\\slash\n"));
    // Runs are merged by style first, so "both" is found as one run even if the writer splits it.
    const QList<test::RtfRun> runs = contents.mergedRuns();
    const auto has = [&](const QString& text, bool bold, bool italic, bool strike = false) {
        return std::any_of(runs.begin(), runs.end(), [&](const test::RtfRun& run) {
            return run.text == text && run.bold == bold && run.italic == italic &&
                   run.strike == strike;
        });
    };
    EXPECT_TRUE(has(QStringLiteral("bold"), true, false));
    EXPECT_TRUE(has(QStringLiteral("italic"), false, true));
    EXPECT_TRUE(has(QStringLiteral("both"), true, true));
    EXPECT_TRUE(has(QStringLiteral("gone"), false, false, true));
    EXPECT_TRUE(contents.text.contains(QStringLiteral("gone {x} back\\slash")));
}

TEST(RtfWriter, NonBmpRightToLeftAndCjkTextReadsBackIntact) {
    const QString text = QStringLiteral(
        u"\U0001F600 \U0001D11E \u05e9\u05dc\u05d5\u05dd \u65e5\u672c\u8a9e caf\u00e9");
    // Characters outside the BMP, right-to-left text and CJK text must all come back exactly,
    // character for character.
    const RtfContents contents = roundTrip(QStringLiteral("<p>%1</p>").arg(text));
    EXPECT_TRUE(contents.text.contains(text)) << contents.text.toStdString();
}

TEST(RtfWriter, TableIsARealRtfTable) {
    const QByteArray rtf = rtf::rtfFromHtml(
        pageOf("| a | b |\n|---|---|\n| 1 | **2** |\n| \xF0\x9F\x98\x80 |  |\n"), chatFont());
    // The bytes must hold real row definitions and a cell boundary, not only text that looks like
    // a table.
    EXPECT_TRUE(rtf.contains("\\trowd"));
    EXPECT_TRUE(rtf.contains("\\cellx9360"));
    const RtfContents contents = readRtf(rtf);
    EXPECT_TRUE(contents.balanced);
    // In the reader's text each cell ends in '|' and each row in "||\n", so the empty last cell
    // shows as one more '|' before the row end.
    EXPECT_TRUE(contents.text.contains(QStringLiteral(u"a|b||\n1|2||\n\U0001F600|||\n")))
        << contents.text.toStdString();
}

TEST(RtfWriter, ListsKeepTheirMarkersAndLinksBecomeFields) {
    const RtfContents contents = roundTrip(pageOf(
        "- one\n- two\n\n1. first\n2. second\n\n[a \"link\"](https://ex.com/?a=\"b\"&c={d})\n"));
    // Bullets come back as U+2022 and numbers as "1." and "2.", each followed by a tab before the
    // item text.
    EXPECT_TRUE(contents.text.contains(QStringLiteral(u"\u2022\tone\n\u2022\ttwo\n")));
    EXPECT_TRUE(contents.text.contains(QStringLiteral("1.\tfirst\n2.\tsecond\n")));
    ASSERT_EQ(contents.links.size(), 1);
    // The link target keeps & and the braces, but its quotes become %22, as escapedFieldArgument
    // does; the link text keeps its quotes.
    EXPECT_EQ(contents.links[0], QStringLiteral("https://ex.com/?a=%22b%22&c={d}"));
    EXPECT_TRUE(contents.text.contains(QStringLiteral("a \"link\"")));
}

TEST(RtfWriter, CodeIsInAMonospaceFontAndHostileFontNamesCannotBreakTheTable) {
    const QByteArray rtf = rtf::rtfFromHtml(
        pageOf("```\nint x = 1;\n```\n\n<span style=\"font-family: 'a}{\\rtf1;'\">x</span>\n"),
        chatFont());
    // The code block must use a font of the modern family, and the span's font name, which holds
    // braces and \rtf1, must not unbalance the groups.
    EXPECT_TRUE(rtf.contains("\\fmodern"));
    const RtfContents contents = readRtf(rtf);
    EXPECT_TRUE(contents.balanced);
    EXPECT_TRUE(contents.text.contains(QStringLiteral("int x = 1;")));
}

TEST(RtfWriter, ExchangeHasTheTagsAndThePromptAroundTheAnswer) {
    const RtfContents contents = readRtf(
        rtf::exchangeAsRtf(QStringLiteral("\n[prompt]\n\nHello\n\n[response]\n\n"),
                           pageOf("Hi **there**"), QStringLiteral("\n\n[end]\n\n"), chatFont()));
    EXPECT_TRUE(contents.balanced);
    // The prompt and the tags are plain text around the converted answer, so the bold markup is
    // gone and "Hi there" follows directly.
    EXPECT_TRUE(
        contents.text.startsWith(QStringLiteral("\n[prompt]\n\nHello\n\n[response]\n\nHi there\n")))
        << contents.text.toStdString();
    EXPECT_TRUE(contents.text.endsWith(QStringLiteral("\n[end]\n\n")));
}

TEST(RtfWriter, OddAnswersGiveReadableDocuments) {
    const std::string large(1 << 20, 'x');
    const std::string cases[] = {
        "",
        "| only | table |\n|---|---|\n| 1 | 2 |\n",
        "```\nonly code\n```\n",
        "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89",
        "<table><tr><td><table><tr><td>nested</td></tr></table></td></tr></table>",
        large,
    };
    for (const std::string& markdown : cases) {
        const RtfContents contents = roundTrip(pageOf(markdown));
        // For the large case all 1<<20 (1,048,576) x's must survive; the other cases have a bound
        // of zero and rely on roundTrip's balance and ASCII checks.
        EXPECT_EQ(contents.text.count(u'x') >= (markdown == large ? 1 << 20 : 0), true);
    }
}

}  // namespace
}  // namespace quippa
