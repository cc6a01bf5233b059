// Links, images and automatic links.
#include <gtest/gtest.h>

#include "markdown/markdown.h"
#include "tree_helpers.h"

namespace quippa::markdown {
namespace {

using testing_support::parse;
using testing_support::treeOf;

// The first inline element of the first block.
const Element* firstSpan(const Document& document) {
    // Assumes the document has a first block with at least one child.
    return document.elements().first()->children().first();
}

TEST(LinkTest, InlineLinks) {
    struct Case {
        std::u16string_view markdown;
        std::optional<std::u16string_view> href;
        std::optional<std::u16string_view> title;
    };
    // A quoted title may itself hold quotes, balanced parentheses stay in the URL, and a backslash
    // escapes punctuation but stays before a letter, so \*u\\\a gives *u\\a.
    const Case cases[] = {
        {u"[a](u)", u"u", std::nullopt},
        {u"[a](<u>)", u"u", std::nullopt},
        {u"[a](u \"t\")", u"u", u"t"},
        {u"[a](u \"a \"b\" c\")", u"u", u"a \"b\" c"},
        {u"[a](u(1))", u"u(1)", std::nullopt},
        {u"[a](u\\))", u"u)", std::nullopt},
        {u"[a](\\*u\\\\\\a)", u"*u\\\\a", std::nullopt},
        {u"[a]()", u"", std::nullopt},
    };
    for (const Case& c : cases) {
        auto document = parse(c.markdown);
        const Element* link = firstSpan(*document);
        ASSERT_EQ(link->type(), ElementType::Link) << testing_support::utf8(c.markdown);
        EXPECT_EQ(link->href(), c.href) << testing_support::utf8(c.markdown);
        EXPECT_EQ(link->title(), c.title) << testing_support::utf8(c.markdown);
    }
    // None of these is a link: a space before the closing parenthesis, a single-quoted title, an
    // unquoted second word, a space between ] and (, no closing parenthesis, or a line feed
    // inside.
    for (std::u16string_view notALink :
         {u"[a](u \"t\" )", u"[a](u 't')", u"[a](u v)", u"[a] (u)", u"[a](u", u"[a](u\n)"})
        EXPECT_NE(firstSpan(*parse(notALink))->type(), ElementType::Link)
            << testing_support::utf8(notALink);
}

TEST(LinkTest, LinkTextIsParsedButHoldsNoLinks) {
    EXPECT_EQ(treeOf(u"[*a*](u)"), "p(a(em(\"a\")))");
    // Link text holds no nested link, so the inner one stays plain text; with the chat extensions
    // a bare URL there stays text too, while an image is allowed.
    EXPECT_EQ(treeOf(u"[a [b](c)](d)"), "p(a(\"a [b](c)\"))");
    EXPECT_EQ(treeOf(u"[http://x.com](u)", ChatExtensions), "p(a(\"http://x.com\"))");
    EXPECT_EQ(treeOf(u"[![i](s)](u)"), "p(a(img))");
    auto document = parse(u"[a\nb](u)");
    // Link text split by a line feed keeps one inner range for each line.
    EXPECT_EQ(firstSpan(*document)->innerRanges().size(), 2u);
    EXPECT_EQ(treeOf(*document), "p(a(\"a\" &\"\n\" \"b\"))");
}

TEST(LinkTest, ReferenceLinks) {
    struct Case {
        std::u16string_view markdown;
        std::u16string_view identifier;
    };
    // The identifier comes from the second brackets, or from the first when the second are empty,
    // and a line feed inside a label becomes one space.
    const Case cases[] = {
        {u"[a][b]", u"b"},   {u"[a] [b]", u"b"},     {u"[a][]", u"a"},
        {u"[a]\n[b]", u"b"}, {u"[a][b\nc]", u"b c"}, {u"[x\ny][]", u"x y"},
    };
    for (const Case& c : cases) {
        std::u16string markdown(c.markdown);
        // Appends a definition for the expected identifier after an empty line, so each case
        // resolves to /target.
        markdown += u"\n\n[";
        markdown += c.identifier;
        markdown += u"]: /target";
        auto document = parse(markdown);
        const Element* link = firstSpan(*document);
        ASSERT_EQ(link->type(), ElementType::Link) << testing_support::utf8(c.markdown);
        EXPECT_EQ(link->identifier(), c.identifier);
        EXPECT_EQ(link->href(), u"/target");
    }
    // Two spaces between the brackets, or a lone [a] without [] after it, make no link even with a
    // matching definition.
    EXPECT_EQ(treeOf(u"[a]  [b]\n\n[b]: /b"), "p(\"[a]  [b]\") def");
    EXPECT_EQ(treeOf(u"[a]\n\n[a]: /a"), "p(\"[a]\") def");
}

TEST(LinkTest, LabelsMatchIgnoringCaseAndTheLastDefinitionWins) {
    // Labels match case-insensitively beyond ASCII, so [ÄB] finds both [äb] and [äB] and takes the
    // later /second; [ab] finds [AB], and an undefined label stays literal text.
    const std::string html = Markdown::HTMLStringWithMarkdown(
        std::string_view("[x][ÄB] [y][ab] [z][missing]\n\n[äb]: /first\n[äB]: /second\n"
                         "[AB]: /ascii\n"),
        ExtensionNone);
    EXPECT_EQ(html, "<p><a href=\"/second\">x</a> <a href=\"/ascii\">y</a> [z][missing]</p>\n");
}

// Definitions count level by level: a nested one wins over any at the top.
TEST(LinkTest, DeeperDefinitionsWinAndDroppedOnesDoNotCount) {
    const auto html = [](std::string_view markdown) {
        return Markdown::HTMLStringWithMarkdown(markdown, ExtensionNone);
    };
    // The definition inside the quote beats the one at the top, and the quote is left empty once
    // its definition is taken out.
    EXPECT_EQ(html("> [a]: /quote\n\n[a]: /top\n\n[x][a]\n"),
              "<blockquote>\n</blockquote>\n<p><a href=\"/quote\">x</a></p>\n");
    // Inside the list item "[a]: /3" stays text, while /4 in the quote wins over /1 and /2.
    EXPECT_EQ(html("[a]: /1\n[a]: /2\n\n- [a]: /3\n\n  > [a]: /4\n\n[x][a]\n"),
              "<ul>\n<li>[a]: /3</li>\n</ul>\n<blockquote>\n</blockquote>\n"
              "<p><a href=\"/4\">x</a></p>\n");
}

TEST(LinkTest, Images) {
    auto document = parse(u"x ![alt](i.png \"t\")");
    const Element* image = document->elements().first()->children().last();
    EXPECT_EQ(image->type(), ElementType::Image);
    EXPECT_EQ(image->stringValue(), u"alt");
    EXPECT_EQ(image->href(), u"i.png");
    EXPECT_EQ(image->title(), u"t");
    // The range spans the whole image syntax, from the "!" at 2 through the closing parenthesis,
    // 17 characters.
    EXPECT_EQ(image->range(), (Range{2, 17}));
    EXPECT_TRUE(image->children().empty());

    EXPECT_EQ(firstSpan(*parse(u"![](i.png)"))->stringValue(), u"");
    // Alt text drops the line feed and keeps emphasis markers as raw characters.
    EXPECT_EQ(firstSpan(*parse(u"![a\nb *c*](i)"))->stringValue(), u"ab *c*");
    auto reference = parse(u"![r][img]\n\n[img]: /i.png \"T\"");
    EXPECT_EQ(firstSpan(*reference)->href(), u"/i.png");
    EXPECT_EQ(firstSpan(*reference)->title(), u"T");
}

TEST(LinkTest, AutomaticLinks) {
    auto document = parse(u"<http://x.com/?a=1&b=2>");
    const Element* link = firstSpan(*document);
    EXPECT_EQ(link->href(), u"http://x.com/?a=1&b=2");
    // The ampersand stays raw in href but becomes an entity node in the rendered tree.
    EXPECT_EQ(treeOf(*document), "p(a(\"http://x.com/?a=1\" &\"&amp;\" \"b=2\"))");
    // A word without a scheme is read as an HTML tag, and a space ends an automatic link, leaving
    // the "<" as an escaped character.
    EXPECT_EQ(treeOf(u"<word>"), "p(html)");
    EXPECT_EQ(treeOf(u"<http://a b>"), "p(&\"&lt;\" \"http://a b>\")");
    auto mailDocument = parse(u"<me@example.com>");
    const Element* mail = firstSpan(*mailDocument);
    EXPECT_EQ(mail->type(), ElementType::MailTo);
    EXPECT_EQ(mail->href(), u"me@example.com");
}

TEST(LinkTest, BareAddressesWithAutolinks) {
    struct Case {
        std::u16string_view markdown;
        std::string tree;
    };
    // Trailing punctuation and an enclosing parenthesis stay outside the link, a scheme must not
    // follow a letter, www needs a dot after it, and balanced parentheses stay inside.
    const Case cases[] = {
        {u"Mail me@example.com.", "p(\"Mail \" mailto \".\")"},
        {u"a@b no", "p(\"a@b no\")"},
        {u"See http://x.com/p.", "p(\"See \" a(\"http://x.com/p\") \".\")"},
        {u"(http://y.com/a)", "p(\"(\" a(\"http://y.com/a\") \")\")"},
        {u"HTTP://Z.com", "p(a(\"HTTP://Z.com\"))"},
        {u"xhttp://q.com", "p(\"xhttp://q.com\")"},
        {u"www.example.com/x", "p(a(\"www.example.com/x\"))"},
        {u"www.nodot", "p(\"www.nodot\")"},
        {u"http://e.com/a_(b)_c", "p(a(\"http://e.com/a_(b)_c\"))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(treeOf(c.markdown, ExtensionAutolinks), c.tree)
            << testing_support::utf8(c.markdown);

    EXPECT_EQ(firstSpan(*parse(u"www.example.com", ExtensionAutolinks))->href(),
              u"http://www.example.com");
    EXPECT_EQ(firstSpan(*parse(u"HTTP://Z.com", ExtensionAutolinks))->href(), u"HTTP://Z.com");
    auto mail = parse(u"Mail first.last+tag@sub.example.org, thanks", ExtensionAutolinks);
    // The address is the second inline element, after the "Mail " text.
    const Element* address = mail->elements().first()->children().first()->nextSibling();
    EXPECT_EQ(address->href(), u"first.last+tag@sub.example.org");
    // Without the autolinks extension a bare address stays text.
    EXPECT_EQ(treeOf(u"me@example.com"), "p(\"me@example.com\")");
}

}  // namespace
}  // namespace quippa::markdown
