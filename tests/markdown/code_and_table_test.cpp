// Indented and fenced code blocks and tables.
#include <gtest/gtest.h>

#include "tree_helpers.h"

namespace quippa::markdown {
namespace {

using testing_support::parse;
using testing_support::treeOf;

// Shorthand for parsing with fenced code blocks enabled.
constexpr Extensions Fenced = ExtensionFencedCodeBlocks;

TEST(CodeBlockTest, IndentedCodeKeepsItsLines) {
    EXPECT_EQ(treeOf(u"    a<b"), "codeblock(\"a\" &\"&lt;\" \"b\" \"\")");
    EXPECT_EQ(treeOf(u"    a\n\n    b\n\n\nafter"),
              "codeblock(\"a\" \"\" \"\" \"b\" \"\") p(\"after\")");
    // Less than four spaces of indent ends the code block, and the line becomes a paragraph.
    EXPECT_EQ(treeOf(u"    a\n  b"), "codeblock(\"a\" \"\") p(\"b\")");
    // Only four columns of indent are removed: the extra two spaces stay, while trailing spaces
    // are dropped. A line of only spaces yields no block.
    EXPECT_EQ(treeOf(u"      six  "), "codeblock(\"  six\" \"\")");
    EXPECT_EQ(treeOf(u"    "), "");

    auto document = parse(u"    a\n\n    b\n\n\nx");
    const Element* code = document->elements().first();
    ASSERT_EQ(code->innerRanges().size(), 3u);  // trailing blank lines are not code
    // The blank line between a and b is kept as a zero-length range.
    EXPECT_EQ(code->innerRanges()[1].length, 0u);
}

TEST(CodeBlockTest, FencedCodeWithLanguage) {
    auto document = parse(u"```abc\nx & y\n```  \nafter", Fenced);
    const Element* code = document->elements().first();
    EXPECT_EQ(code->language(), u"abc");
    EXPECT_EQ(code->range(), (Range{0, 0}));
    EXPECT_EQ(treeOf(*document), "codeblock(\"x \" &\"&amp;\" \" y\" \"\") p(\"after\")");

    // An info string such as c++, or a fourth backtick, stops the line from opening a fence. A
    // bare fence that is never closed runs to the end of the document, and a fence alone gives an
    // empty code block.
    EXPECT_EQ(treeOf(u"```c++\nx", Fenced), "p(\"```c++\" &\"\n\" \"x\")");
    EXPECT_EQ(treeOf(u"````\nx", Fenced), "p(\"````\" &\"\n\" \"x\")");
    EXPECT_EQ(treeOf(u"```\na\n\nb", Fenced), "codeblock(\"a\" \"\" \"\" \"b\" \"\")");
    EXPECT_EQ(treeOf(u"```", Fenced), "codeblock");
    // The indented " ```" is code text, not a closing fence. The unindented fence after it closes
    // the block.
    EXPECT_EQ(treeOf(u"```\n a\n ```\n```", Fenced), "codeblock(\" a\" \"\" \" ```\" \"\")");
    // A fence with no info string leaves language() empty.
    EXPECT_FALSE(parse(u"```\nx\n```", Fenced)->elements().first()->language());
    // Without the extension a fence is text.
    EXPECT_EQ(treeOf(u"```\nx\n```"), "p(code(\"\nx\" \"\n\"))");
}

TEST(TableTest, HeaderSeparatorAndRows) {
    auto document = parse(u"| a | b |\n|:---|---:|\n| 1 | 2 |", ExtensionTables);
    EXPECT_EQ(treeOf(*document), "table(thead(th(\"a\") th(\"b\")) tr(td(\"1\") td(\"2\")))");
    const Element* header = document->elements().first()->children().first();
    // The separator's colons set each column's alignment: ":---" is left and "---:" is right. Body
    // cells take their column's alignment.
    EXPECT_EQ(header->children().first()->alignment(), TableCellAlignment::Left);
    EXPECT_EQ(header->children().last()->alignment(), TableCellAlignment::Right);
    const Element* cell = document->elements().first()->children().last()->children().first();
    EXPECT_EQ(cell->alignment(), TableCellAlignment::Left);
    // The cell reaches over its trailing spaces; its text does not.
    EXPECT_EQ(document->text(cell->range()), u"1 ");
    EXPECT_EQ(document->text(cell->children().first()->range()), u"1");
}

// A table needs a header, a separator with as many cells, and at least one body row with exactly
// that many cells. The first row that does not match ends the table. If no row matched, every line
// stays paragraph text. A pipe inside a code span does not split a cell.
TEST(TableTest, RowsMustMatchTheColumns) {
    struct Case {
        std::u16string_view markdown;
        std::string tree;
    };
    const Case cases[] = {
        {u"a|b\n:-:|---\nx", "p(\"a|b\" &\"\n\" \":-:|---\" &\"\n\" \"x\")"},
        {u"a|b\n---|---", "p(\"a|b\" &\"\n\" \"---|---\")"},
        {u"a|b\n---|---\n1|2|3", "p(\"a|b\" &\"\n\" \"---|---\" &\"\n\" \"1|2|3\")"},
        {u"a|b|c\n---|:---:|---\n1||3\n4|5",
         "table(thead(th(\"a\") th(\"b\") th(\"c\")) tr(td(\"1\") td td(\"3\"))) p(\"4|5\")"},
        {u"a|b\n---|---\n`x|y`|z",
         "table(thead(th(\"a\") th(\"b\")) tr(td(code(\"x|y\")) td(\"z\")))"},
        {u"|\n|\n|", "p(\"|\" &\"\n\" \"|\" &\"\n\" \"|\")"},
        {u"a\n\n\n\n", "p(\"a\")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(treeOf(c.markdown, ExtensionTables), c.tree) << testing_support::utf8(c.markdown);
}

}  // namespace
}  // namespace quippa::markdown
