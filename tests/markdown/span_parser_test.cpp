/*
 * Tests SpanParser, which reads inline elements in block text: emphasis, strong, strikethrough,
 * code, line breaks, escapes, entities and table cells. Most cases run the full BlockParser
 * through expectTrees and compare the tree string. Others drive a SpanParser directly, on a
 * Document with hand-made line ranges and a Scanner. The last tests feed thousands of openers that
 * never close and check that the output keeps its pattern.
 */
#include "markdown/span_parser.h"

#include <gtest/gtest.h>

#include "markdown/markdown.h"
#include "tree_helpers.h"

namespace quippa::markdown {
namespace {

using testing_support::parse;
using testing_support::treeOf;

using testing_support::expectTrees;

TEST(SpanParserTest, SpanStartCharactersAreTheirClass) {
    // Checks all 65536 code units. ASSERT stops at the first disagreement and prints that unit.
    for (std::uint32_t c = 0; c < 0x10000; ++c)
        ASSERT_EQ(isSpanStartCharacter(char16_t(c)), hasClass(char16_t(c), SpanStartClass)) << c;
}

TEST(SpanParserTest, EmphasisAndStrong) {
    expectTrees({
        {u"*a*", "p(em(\"a\"))"},
        {u"**a**", "p(strong(\"a\"))"},
        {u"***a***", "p(strong(em(\"a\")))"},
        {u"***a** b*", "p(em(strong(\"a\") \" b\"))"},
        {u"***a* b**", "p(strong(em(\"a\") \" b\"))"},
        {u"*a **b** c*", "p(em(\"a \" strong(\"b\") \" c\"))"},
        {u"**a*", "p(\"**a*\")"},
        {u"x a * b", "p(\"x a * b\")"},
        {u"x * a*", "p(\"x \" em(\" a\"))"},
        {u"****a****", "p(\"****a****\")"},
        {u"*a\nb*", "p(em(\"a\" &\"\n\" \"b\"))"},
        {u"*a\n*b", "p(\"*a\" &\"\n\" \"*b\")"},
        {u"_a_ __b__", "p(em(\"a\") \" \" strong(\"b\"))"},
        {u"*a _b_ c*", "p(em(\"a _b_ c\"))"},  // no emphasis directly in emphasis
    });
    // Ranges: the inner element of a triple run starts after the outer delimiter.
    auto document = parse(u"***a** b*");
    // The outer em covers all nine units. The strong inside it starts at 1, after one '*', and
    // spans the five units "**a**".
    const Element* outer = document->elements().first()->children().first();
    EXPECT_EQ(outer->range(), (Range{0, 9}));
    EXPECT_EQ(outer->children().first()->range(), (Range{1, 5}));
}

TEST(SpanParserTest, IntrawordUnderscores) {
    // Without the extension, underscores inside a word open and close emphasis. With
    // ExtensionIntrawordUnderscores they do not, while '*' still does.
    expectTrees({{u"snake_case_name", "p(\"snake\" em(\"case\") \"name\")"}});
    expectTrees({{u"snake_case_name", "p(\"snake_case_name\")"},
                 {u"_a_ and a_b_", "p(em(\"a\") \" and a_b_\")"},
                 {u"*a*b", "p(em(\"a\") \"b\")"}},
                ExtensionIntrawordUnderscores);
}

TEST(SpanParserTest, Strikethrough) {
    // Strikethrough needs its extension. A closing "~~" that follows a space does not close, and
    // strikethrough can hold emphasis.
    expectTrees({{u"~~a~~", "p(del(\"a\"))"},
                 {u"~~a ~~", "p(\"~~a ~~\")"},
                 {u"~~a\nb~~", "p(del(\"a\" &\"\n\" \"b\"))"},
                 {u"~~*a*~~", "p(del(em(\"a\")))"}},
                ExtensionStrikethrough);
    expectTrees({{u"~~a~~", "p(\"~~a~~\")"}});
}

TEST(SpanParserTest, CodeSpans) {
    // Code text is split into plain and entity pieces. Spaces next to the backticks are trimmed,
    // and a newline starts a new piece.
    expectTrees({
        {u"`a <b &c`", "p(code(\"a \" &\"&lt;\" \"b \" &\"&amp;\" \"c\"))"},
        {u"``a`b``", "p(code(\"a\" \"`b\"))"},
        {u"`a", "p(\"`a\")"},
        {u"`a  `", "p(code(\"a\"))"},
        {u"` *a* `", "p(code(\"*a*\"))"},
        {u"``a```b", "p(code(\"a\") \"`b\")"},
        {u"`a\nb`", "p(code(\"a\" \"\nb\"))"},
    });
}

TEST(SpanParserTest, LineBreaks) {
    // Two or more spaces before a newline make a br, and one space stays in the text. At the end
    // of the paragraph the spaces stay as text. The tab after "a" expands to three spaces, so it
    // counts.
    expectTrees({
        {u"a  \nb", "p(\"a \" br &\"\n\" \"b\")"},
        {u"a  ", "p(\"a  \")"},
        {u"a\t\nb", "p(\"a \" br &\"\n\" \"b\")"},  // the tab became three spaces
        {u"a \nb", "p(\"a \" &\"\n\" \"b\")"},
    });
    // With ExtensionLineBreaks every newline gets a br, so two trailing spaces give two. The list
    // item's second line gets none and keeps its indentation as text.
    expectTrees({{u"a  \nb", "p(\"a \" br br &\"\n\" \"b\")"},
                 {u"a\nb", "p(\"a\" br &\"\n\" \"b\")"},
                 {u"- a\n  b", "ul(li(\"a\" &\"\n\" \"  b\"))"},
                 {u"# a", "h1(\"a\")"}},
                ExtensionLineBreaks);
}

TEST(SpanParserTest, EscapesAndEntities) {
    // An escaped character becomes an entity element. A backslash before '<' stays as text, and
    // the '<' itself is escaped. Named and numeric references stay as written, while the '&' in
    // "AT&T" becomes &amp;.
    expectTrees({
        {u"\\*a\\*", "p(&\"*\" \"a\" &\"*\")"},
        {u"\\<a", "p(\"\\\" &\"&lt;\" \"a\")"},
        {u"\\>", "p(&\">\")"},
        {u"AT&T", "p(\"AT\" &\"&amp;\" \"T\")"},
        {u"&copy; &#169; &;", "p(\"&copy; &#169; &;\")"},
        {u"a < b > c", "p(\"a \" &\"&lt;\" \" b > c\")"},
    });
}

TEST(SpanParserTest, TableCellsAreTrimmedAndCounted) {
    // Each cell's text child is trimmed of spaces, while the cell's own range keeps the trailing
    // space ("a "). An empty cell has no children, and each cell takes the alignment of its
    // column.
    Document document(SourceText::fromUTF16(u" a |  | b  "));
    SpanParser parser(0);
    parser.setDocument(&document);
    const Range line[] = {{0, 11}};
    const TableCellAlignment columns[] = {TableCellAlignment::Left, TableCellAlignment::None,
                                          TableCellAlignment::Right};
    Scanner scanner(document.markdown(), line);
    std::optional<ElementList> cells = parser.parseSpansInTableColumns(columns, scanner);
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->size(), 3u);
    const std::vector<Element*> list = cells->toVector();
    EXPECT_EQ(document.text(list[0]->children().first()->range()), u"a");
    EXPECT_EQ(document.text(list[0]->range()), u"a ");
    EXPECT_TRUE(list[1]->children().empty());
    EXPECT_EQ(list[2]->alignment(), TableCellAlignment::Right);
    EXPECT_EQ(document.text(list[2]->children().first()->range()), u"b");

    const TableCellAlignment four[] = {TableCellAlignment::None, TableCellAlignment::None,
                                       TableCellAlignment::None, TableCellAlignment::None};
    Scanner again(document.markdown(), line);
    // Three cells against four columns give no result.
    EXPECT_FALSE(parser.parseSpansInTableColumns(four, again));
}

TEST(SpanParserTest, FlagsAreRestoredAfterEveryAttempt) {
    Document document(SourceText::fromUTF16(u"*a **b* ~~c [d](e) ![f](g) **h*"));
    SpanParser parser(ChatExtensions);
    parser.setDocument(&document);
    const Range line[] = {{0, document.markdown().size()}};
    Scanner scanner(document.markdown(), line);
    Element* paragraph = document.makeElement(ElementType::Paragraph);
    ASSERT_TRUE(parser.parseSpansInBlockElement(paragraph, scanner));
    // After a full parse, each kind of span must be allowed again and no transaction may be left
    // open on the scanner.
    EXPECT_TRUE(parser.parseEm() && parser.parseStrong() && parser.parseLinks() &&
                parser.parseImages());
    EXPECT_EQ(scanner.transactionDepth(), 0u);
}

TEST(SpanParserTest, LongRunsOfOpenersKeepTheirOutput) {
    // Openers that never close are read once; the text stays as written.
    std::u16string stars, brackets, ticks, angles;
    // Each '<' becomes its own entity child, so 3000 of them plus the final "a" make 3001
    // children.
    for (int i = 0; i < 3000; ++i) {
        stars += u"*a _b ~~c ";
        brackets += u"[![";
        ticks += u"`";
        angles += u"<";
    }
    EXPECT_EQ(treeOf(stars, ChatExtensions), "p(\"" + testing_support::utf8(stars) + "\")");
    EXPECT_EQ(treeOf(brackets), "p(\"" + testing_support::utf8(brackets) + "\")");
    EXPECT_EQ(treeOf(ticks + u"a"), "p(\"" + testing_support::utf8(ticks) + "a\")");
    auto document = parse(angles + u"a");
    EXPECT_EQ(document->elements().first()->children().size(), 3001u);
}

TEST(SpanParserTest, LongLinesOfTildeRunsKeepTheirPattern) {
    // "~~~~" runs nest strikethroughs up to the nesting limit. A line of them
    // is read once however many ways they could nest, and its output goes on
    // the way it does for short lines: from 20 runs on, one plain strikethrough
    // per two runs, then six nested ones.
    for (const int runs : {30, 2000}) {
        std::string markdown;
        for (int i = 0; i < runs; ++i) markdown += "~~~~ ";
        std::string expected = "<p>";
        // Each plain group takes two runs and each nested group three. So (runs - 18) / 2 plain
        // groups leave 18 runs for the six nested ones. For 30 runs that is 6 plain groups, then 6
        // nested ones.
        for (int i = 0; i < (runs - 18) / 2; ++i) expected += "<del>~~ ~</del>~ ";
        for (int i = 0; i < 6; ++i) expected += "<del><del> ~</del>~ ~</del>~ ";
        expected += "</p>\n";
        EXPECT_EQ(Markdown::HTMLStringWithMarkdown(std::string_view(markdown), ChatExtensions),
                  expected)
            << runs;
    }
}

}  // namespace
}  // namespace quippa::markdown
