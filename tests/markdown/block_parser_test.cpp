/*
 * Tests the block parse: which element each kind of line becomes, where one block ends and the
 * next begins, and the source ranges kept for inner text. treeOf prints a document as a compact
 * tree of element tags and quoted text runs. expectTrees checks a batch of inputs against such
 * trees, optionally with extensions.
 */
#include "markdown/block_parser.h"

#include <gtest/gtest.h>

#include "tree_helpers.h"

namespace quippa::markdown {
namespace {

using testing_support::parse;
using testing_support::treeOf;

using testing_support::expectTrees;

// Tabs are expanded before parsing: with stops every four columns, "a" followed by a tab fills to
// column 4, which is three spaces.
TEST(BlockParserTest, ReadsTheTabExpandedText) {
    EXPECT_EQ(parse(u"a\tb")->markdown(), u"a   b");
}

TEST(BlockParserTest, SplitsTheDocumentIntoBlocks) {
    auto document = parse(u"# Title\n\nSome text.\n- a\n- b");
    EXPECT_EQ(treeOf(*document), "h1(\"Title\") p(\"Some text.\") ul(li(\"a\") li(\"b\"))");
    // Offsets count in the expanded text. "# Title\n\n" takes 0 to 8, so "Some text." starts at 9
    // with length 10. The paragraph has one inner range because the list begins on the very next
    // line.
    const Element* paragraph = document->elements().first()->nextSibling();
    ASSERT_EQ(paragraph->innerRanges().size(), 1u);  // stops before the list line
    EXPECT_EQ(paragraph->innerRanges()[0], (Range{9, 10}));
}

// A header needs one to six hashes followed by a space or the line end, and four spaces of indent
// make code instead. Trailing hashes are stripped even directly after text, as in "C#", but not
// when a space follows them.
TEST(BlockParserTest, PrefixHeaders) {
    expectTrees({
        {u"####### x", "p(\"####### x\")"},
        {u"#x", "p(\"#x\")"},
        {u"# ", "h1"},
        {u"## Title ##", "h2(\"Title\")"},
        {u"# C#", "h1(\"C\")"},
        {u"# Title # ", "h1(\"Title #\")"},
        {u"  # Indented", "h1(\"Indented\")"},
        {u"    # Code", "codeblock(\"# Code\" \"\")"},
    });
    auto document = parse(u"### Three");
    EXPECT_EQ(document->elements().first()->level(), 3u);
    // Range{4, 5}: the text starts after "### " at offset 4 and is five characters long.
    EXPECT_EQ(document->elements().first()->innerRanges()[0], (Range{4, 5}));
}

// An underline of = or - turns the line above into h1 or h2, even when that line is a quote or a
// rule. An indented underline, or one broken by a space, stays paragraph text.
TEST(BlockParserTest, UnderlinedHeaders) {
    expectTrees({
        {u"A\n=", "h1(\"A\")"},
        {u"A\n---", "h2(\"A\")"},
        {u"A\n  ===", "p(\"A\" &\"\n\" \"===\")"},
        {u"A\n= =", "p(\"A\" &\"\n\" \"= =\")"},
        {u"> q\n===", "h1(\"> q\")"},
        {u"***\n---", "h2(\"***\")"},
    });
}

// "_  _  _" with double spaces and "__" with only two marks stay paragraphs. "***" directly under
// paragraph text joins the paragraph instead of ending it.
TEST(BlockParserTest, HorizontalRules) {
    expectTrees({
        {u"***", "hr"},
        {u"* * *", "hr"},
        {u"- - -", "hr"},
        {u"___", "hr"},
        {u"a\n\n_  _  _", "p(\"a\") p(\"_  _  _\")"},
        {u"a\n\n__", "p(\"a\") p(\"__\")"},
        {u"a\n***", "p(\"a\" &\"\n\" \"***\")"},
    });
}

// Identifiers match regardless of case, and of the two definitions of bar the later one, /last, is
// used. Angle brackets around a URL are stripped, and titles may be quoted or parenthesised. An
// unknown reference stays plain text with no href.
TEST(BlockParserTest, LinkDefinitionsAreResolvedWithoutRegardToCase) {
    auto document = parse(
        u"[Foo]: <http://x.com> \"T\"\n[bar]: /b (P)\n[bar]: /last\n\n[a][FOO] [b][bar] [c][none]");
    const Element* definition = document->elements().first();
    EXPECT_EQ(definition->type(), ElementType::Definition);
    EXPECT_EQ(definition->identifier(), u"Foo");
    EXPECT_EQ(definition->href(), u"http://x.com");
    EXPECT_EQ(definition->title(), u"T");
    EXPECT_EQ(definition->nextSibling()->title(), u"P");

    const Element* paragraph = document->elements().last();
    EXPECT_EQ(treeOf(*document, *paragraph), "p(a(\"a\") \" \" a(\"b\") \" \" \"[c][none]\")");
    const Element* first = paragraph->children().first();
    EXPECT_EQ(first->href(), u"http://x.com");
    EXPECT_EQ(first->title(), u"T");
    EXPECT_EQ(first->nextSibling()->nextSibling()->href(), u"/last");
    const Element* unresolved = paragraph->children().last();
    EXPECT_FALSE(unresolved->href().has_value());
    EXPECT_EQ(document->text(unresolved->range()), u"[c][none]");
}

// A title may sit on the next line. Trailing space after the title, or an unclosed quote, turns
// the whole line into a paragraph instead of a definition.
TEST(BlockParserTest, LinkDefinitionTitles) {
    expectTrees({
        {u"[a]: /u\n\"Next line\"\n\n[x][a]", "def p(a(\"x\"))"},
        {u"[a]: /u \"t\" \n\n[x][a]", "p(\"[a]: /u \"t\" \") p(\"[x][a]\")"},
        {u"[a]: /u \"\n\n[x][a]", "p(\"[a]: /u \"\") p(\"[x][a]\")"},
    });
    auto document = parse(u"[a]: /u\n\"Next line\"\n\n[x][a]");
    EXPECT_EQ(document->elements().first()->title(), u"Next line");
}

// A paragraph ends at a blank or whitespace-only line, a numbered item, a header, a quote or a
// definition. Indented lines and table-like lines continue it, and a fence ends it only when
// fenced code blocks are enabled.
TEST(BlockParserTest, ParagraphsStopBeforeOtherBlocks) {
    expectTrees({
        {u"Text\n2023. A year", "p(\"Text\") ol(li(\"A year\"))"},
        {u"One\n   \nTwo", "p(\"One\") p(\"Two\")"},
        {u"Text\n# Head", "p(\"Text\") h1(\"Head\")"},
        {u"Text\n> quote", "p(\"Text\") blockquote(p(\"quote\"))"},
        {u"Text\n[d]: /u", "p(\"Text\") def"},
        {u"Text\n    indented", "p(\"Text\" &\"\n\" \"indented\")"},
        {u"Text\n| a | b |", "p(\"Text\" &\"\n\" \"| a | b |\")"},
    });
    expectTrees({{u"Text\n```\ncode\n```", "p(\"Text\") codeblock(\"code\" \"\")"}},
                ExtensionFencedCodeBlocks);
}

// An HTML comment that spans blank lines keeps them inside the paragraph. The six inner ranges are
// the six source lines. A comment at the start of a block becomes its own html element, and the
// rest of its line is parsed as a paragraph.
TEST(BlockParserTest, CommentsInParagraphsKeepTheirLines) {
    auto document = parse(u"Para <!-- opens\n\nstill\n\nclosed --> after\nnext");
    const Element* paragraph = document->elements().first();
    ASSERT_EQ(paragraph->type(), ElementType::Paragraph);
    EXPECT_EQ(paragraph->innerRanges().size(), 6u);
    EXPECT_EQ(treeOf(*document), "p(\"Para \" html \" after\" &\"\n\" \"next\")");
    EXPECT_EQ(treeOf(u"<!-- c --> rest"), "html p(\"rest\")");
}

TEST(BlockParserTest, AnyTextEndsUpSomewhere) {
    // Odd leftovers after a block on the same line are parsed, never dropped.
    expectTrees({
        {u"<!-- c --> > q", "html blockquote(p(\"q\"))"},
        {u"\n\n\n", ""},
        {u"    \n     \nx", "p(\"x\")"},
    });
}

}  // namespace
}  // namespace quippa::markdown
