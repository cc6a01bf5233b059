#include "markdown/html_parser.h"

#include <gtest/gtest.h>

#include "markdown/markdown.h"
#include "tree_helpers.h"

namespace quippa::markdown {
namespace {

using testing_support::treeOf;

// The raw-HTML part of a single-element document, as the generator copies it.
std::u16string blockHTML(std::u16string_view markdown) {
    auto document = testing_support::parse(markdown);
    const Element* first = document->elements().first();
    if (!first || first->type() != ElementType::HTML) return u"(no html)";
    return std::u16string(document->text(first->range()));
}

TEST(HTMLParserTest, StrictBlockRunsToItsMatchingEndTag) {
    EXPECT_EQ(blockHTML(u"<div>\ntext\n</div>\nafter"), u"<div>\ntext\n</div>");
    EXPECT_EQ(blockHTML(u"<div class=\"a\"\n title='x>y'>\nin\n</div>"),
              u"<div class=\"a\"\n title='x>y'>\nin\n</div>");
    EXPECT_EQ(blockHTML(u"<div><div>a</div>b</div>x"), u"<div><div>a</div>b</div>");
    EXPECT_EQ(blockHTML(u"<div>a<!-- </div> -->b</div >"), u"<div>a<!-- </div> -->b</div >");
}

TEST(HTMLParserTest, LenientBlockRunsToTheNextEmptyLine) {
    EXPECT_EQ(blockHTML(u"<div>\na < b\nc\n\nd"), u"<div>\na < b\nc\n");
    EXPECT_EQ(blockHTML(u"<div>\nl1\nl2\n  \nl3\n\nl4"), u"<div>\nl1\nl2\n  \nl3\n");
    EXPECT_EQ(blockHTML(u"<div\nno closing bracket"), u"(no html)");
}

TEST(HTMLParserTest, OnlyLowerCaseBlockNamesStartBlocks) {
    EXPECT_EQ(treeOf(u"<DIV>\nx\n</DIV>"), "p(html &\"\n\" \"x\" &\"\n\" html)");
    EXPECT_EQ(treeOf(u"<DIV>x</DIV>"), "p(html \"x\" html)");
    EXPECT_EQ(treeOf(u"<span>x</span>"), "p(html \"x\" html)");
}

TEST(HTMLParserTest, CommentsSpanLinesButMustClose) {
    EXPECT_EQ(blockHTML(u"<!-- a\nb\nc -->"), u"<!-- a\nb\nc -->");
    EXPECT_EQ(blockHTML(u"<!---->x"), u"<!---->");
    EXPECT_EQ(treeOf(u"<!-- open"), "p(&\"&lt;\" \"!-- open\")");
}

TEST(HTMLParserTest, InlineTagsNeedWellFormedAttributes) {
    struct Case {
        std::u16string_view markdown;
        std::string tree;
    };
    const Case cases[] = {
        {u"<b>x</b>", "p(html \"x\" html)"},
        {u"a<br/>", "p(\"a\" html)"},
        {u"<a href=\"u\" title='t' data=x checked>", "p(html)"},
        {u"<1>", "p(html)"},
        {u"<a b_c=\"1\">", "p(&\"&lt;\" \"a b_c=\"1\">\")"},
        {u"<a x=\"1\"y=\"2\">", "p(&\"&lt;\" \"a x=\"1\"y=\"2\">\")"},
        {u"< b>", "p(&\"&lt;\" \" b>\")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(treeOf(c.markdown), c.tree) << testing_support::utf8(c.markdown);
}

TEST(HTMLParserTest, StrictBlocksNestAsDeepAsTheText) {
    // Far deeper than any stack could recurse; the empty line inside would end
    // a lenient block, so only the strict reading keeps it whole.
    const int depth = 20000;
    std::string opening, closing;
    for (int i = 0; i < depth; ++i) {
        opening += "<div>";
        closing += "</div>";
    }
    const std::string block = opening + "\n\nx\n\n" + closing;
    EXPECT_EQ(
        Markdown::HTMLStringWithMarkdown(std::string_view(block + "\n\nafter"), ChatExtensions),
        block + "<p>after</p>\n");
    // One closing tag short: no strict block, the lenient one stops at the empty line.
    const std::string unbalanced = opening + "\n\nx\n\n" + closing.substr(6);
    EXPECT_EQ(Markdown::HTMLStringWithMarkdown(std::string_view(unbalanced), ExtensionNone)
                  .substr(0, opening.size() + 1),
              opening + "\n");
}

TEST(HTMLParserTest, ManyUnclosedBlockTagsAreCopiedOnce) {
    // Each tag would hold all the following ones as nested blocks; the rest of
    // the text is read once, not once per tag.
    struct Case {
        std::string tag;
        std::string expected;  // for one tag; the output repeats it
    };
    const Case cases[] = {
        {"<div>\n", "<div>\n"}, {"<div>", "<div>"}, {"<p>\n", "<p>\n"}, {"<div>\n\n", "<div>\n"}};
    for (const int count : {10, 2000}) {
        for (const Case& c : cases) {
            std::string markdown, expected;
            for (int i = 0; i < count; ++i) {
                markdown += c.tag;
                expected += c.expected;
            }
            // A single line feed after the last tag is not copied.
            if (c.tag == c.expected && expected.back() == '\n') expected.pop_back();
            for (const Extensions extensions : {ExtensionNone, ChatExtensions})
                EXPECT_EQ(Markdown::HTMLStringWithMarkdown(std::string_view(markdown), extensions),
                          expected)
                    << c.tag << " x " << count;
        }
    }
}

}  // namespace
}  // namespace quippa::markdown
