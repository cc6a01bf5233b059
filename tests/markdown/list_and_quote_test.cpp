// Lists, list items and blockquotes.
#include <gtest/gtest.h>

#include "tree_helpers.h"

namespace quippa::markdown {
namespace {

using testing_support::parse;
using testing_support::treeOf;

TEST(ListTest, LoosenessIsDecidedPerItem) {
    testing_support::expectTrees({
        {u"- a\n- b", "ul(li(\"a\") li(\"b\"))"},
        {u"- a\n\n- b", "ul(li(p(\"a\")) li(p(\"b\")))"},
        {u"- a\n- b\n\n- c", "ul(li(\"a\") li(p(\"b\")) li(p(\"c\")))"},
        {u"- a\n\n    more", "ul(li(p(\"a\") p(\"more\")))"},
        {u"- a\n\ntext", "ul(li(\"a\")) p(\"text\")"},
    });
}

TEST(ListTest, MarkersDecideTypeAndItems) {
    testing_support::expectTrees({
        {u"* a\n+ b\n- c", "ul(li(\"a\") li(\"b\") li(\"c\"))"},
        {u"1. a\n- b", "ol(li(\"a\" &\"\n\" \"- b\"))"},
        {u"- a\n1. b", "ul(li(\"a\" &\"\n\" \"1. b\"))"},
        {u"1.5 a", "p(\"1.5 a\")"},
        {u"1) a", "p(\"1) a\")"},
        {u"-a", "p(\"-a\")"},
        {u"- * * *", "ul(li) hr"},
        {u"- - a", "ul(li li(\"a\"))"},
        {u"- a\n***", "ul(li(\"a\")) hr"},
        {u"- a\n> q", "ul(li(\"a\")) blockquote(p(\"q\"))"},
        {u"- a\ntext", "ul(li(\"a\" &\"\n\" \"text\"))"},
    });
}

TEST(ListTest, IndentedMarkersNest) {
    EXPECT_EQ(treeOf(u"- a\n  - b"), "ul(li(\"a\" &\"\n\" ul(li(\"b\"))))");
    EXPECT_EQ(treeOf(u"- a\n - b"), "ul(li(\"a\") li(\"b\"))");
    EXPECT_EQ(treeOf(u"1. a\n   - b\n2. c"), "ol(li(\"a\" &\"\n\" ul(li(\"b\"))) li(\"c\"))");

    // The item's own text and the nested list's lines are apart, split by a zero-length range.
    auto document = parse(u"- a\n  - b");
    const Element* item = document->elements().first()->children().first();
    ASSERT_EQ(item->innerRanges().size(), 3u);
    EXPECT_EQ(item->innerRanges()[0], (Range{2, 1}));
    EXPECT_EQ(item->innerRanges()[1], (Range{6, 0}));
    EXPECT_EQ(item->innerRanges()[2], (Range{6, 3}));
}

TEST(ListTest, FencesInItemsMakeCodeBlocks) {
    testing_support::expectTrees(
        {
            {u"- a\n  ```\n  x\n  ```\n- b", "ul(li(\"a\" codeblock(\"x\" \"\")) li(\"b\"))"},
            // Lines in the fence are code whatever they look like; blank ones do not
            // end the item nor make it loose.
            {u"- a\n  ```\n  - b\n\n  > c\n  ```",
             "ul(li(\"a\" codeblock(\"- b\" \"\" \"\" "
             "&\"&gt;\" \" c\" \"\")))"},
            // After blank lines, a fence indented like the item's text continues it.
            {u"- a\n\n  ```\n  x\n  ```", "ul(li(p(\"a\") codeblock(\"x\" \"\")))"},
            // Indented less, it ends the list.
            {u"- a\n```\nx\n```", "ul(li(\"a\")) codeblock(\"x\" \"\")"},
            // A closing fence indented more than the opening one is code.
            {u"- ```\n     ```\n  ```", "ul(li(codeblock(\"   ```\" \"\")))"},
            // Within a nested list, the nested item holds the fence.
            {u"- a\n  - b\n    ```\n    x\n\n    y\n    ```",
             "ul(li(\"a\" &\"\n\" ul(li(\"b\" codeblock(\"x\" \"\" \"\" \"y\" \"\")))))"},
        },
        ExtensionFencedCodeBlocks);
    // Without the extension, a fence is text of the item.
    EXPECT_EQ(treeOf(u"- a\n  ```\n  x"), "ul(li(\"a\" &\"\n\" \"  ```\" &\"\n\" \"  x\"))");
}

TEST(ListTest, DeepNestingStaysWithinLimits) {
    std::u16string markdown;
    for (int depth = 0; depth < 300; ++depth)
        markdown += std::u16string(2 * depth, u' ') + u"- x\n";
    auto document = parse(markdown);
    int depth = 0;
    for (const Element* list = document->elements().first();
         list && list->type() == ElementType::BulletedList;
         list = list->children().first()->children().last())
        ++depth;
    EXPECT_GE(depth, 32);
    EXPECT_LE(depth, 64);
}

TEST(BlockquoteTest, QuotesAndTheirEnds) {
    testing_support::expectTrees({
        {u"> a\nb", "blockquote(p(\"a\" &\"\n\" \"b\"))"},
        {u"> a\n\n> b", "blockquote(p(\"a\")) blockquote(p(\"b\"))"},
        {u">a", "blockquote(p(\"a\"))"},
        {u"   > a", "blockquote(p(\"a\"))"},
        {u"    > a", "codeblock(&\"&gt;\" \" a\" \"\")"},
        {u"> a\n- b", "blockquote(p(\"a\")) ul(li(\"b\"))"},
        {u"> a\n     - b", "blockquote(p(\"a\")) ul(li(\"b\"))"},
        {u"> > a\n> b", "blockquote(blockquote(p(\"a\" &\"\n\" \"b\")))"},
        {u"> # H\n> t", "blockquote(h1(\"H\") p(\"t\"))"},
    });

    auto document = parse(u"> a\n>  b");
    const Element* quote = document->elements().first();
    ASSERT_EQ(quote->innerRanges().size(), 2u);
    EXPECT_EQ(quote->innerRanges()[1], (Range{6, 2}));  // after '>' and one space
}

TEST(BlockquoteTest, DeepNestingIsReadWithoutExhaustingTheStack) {
    const std::u16string markdown = std::u16string(100000, u'>') + u" deep";
    auto document = parse(markdown);
    int depth = 0;
    for (const Element* e = document->elements().first(); e && e->type() == ElementType::Blockquote;
         e = e->children().first())
        ++depth;
    EXPECT_GE(depth, 32);
    EXPECT_LE(depth, 64);
}

}  // namespace
}  // namespace quippa::markdown
