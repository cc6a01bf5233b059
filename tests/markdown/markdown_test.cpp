// The entry points and the generator's output texts.
#include "markdown/markdown.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <stdexcept>

#include "markdown/utf_conversion.h"

namespace quippa::markdown {
namespace {

// Every call goes through the UTF-8 entry point. Extensions default to none, so tests that need
// fenced code or tables pass ChatExtensions explicitly.
std::string html(std::string_view markdown, Extensions extensions = ExtensionNone) {
    return Markdown::HTMLStringWithMarkdown(markdown, extensions);
}

// Decodes the decimal and hexadecimal character references of an encoded address.
std::u16string decodeReferences(std::string_view text) {
    // Each match is a reference such as "&#65;" or "&#x41;". Group 1 is the optional x that
    // selects base 16, and group 2 holds the digits. Text between references is decoded from UTF-8
    // as it stands, so characters that were left unencoded still compare.
    std::u16string decoded;
    const std::regex reference("&#(x?)([0-9a-fA-F]+);");
    std::string rest(text);
    std::smatch match;
    while (std::regex_search(rest, match, reference)) {
        decoded += decodeUTF8(match.prefix().str());
        const unsigned long codePoint =
            std::stoul(match[2].str(), nullptr, match[1].length() ? 16 : 10);
        // A code point above the BMP becomes a surrogate pair so the result can be compared with
        // u"" literals. For example, 0x20000 gives 0xD800 + (0x10000 >> 10) = 0xD840, followed by
        // 0xDC00 + 0 = 0xDC00.
        if (codePoint >= 0x10000) {
            decoded += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            decoded += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            decoded += static_cast<char16_t>(codePoint);
        }
        // The search goes on in the suffix only, so the loop ends when no reference is left, and
        // that tail is decoded in the return.
        rest = match.suffix().str();
    }
    return decoded + decodeUTF8(rest);
}

// Both the UTF-16 and the UTF-8 overloads throw std::invalid_argument for null. Only two fragments
// of the message are checked: the method-name prefix and the argument text.
TEST(MarkdownTest, AbsentTextIsAProgrammingError) {
    try {
        Markdown::HTMLStringWithMarkdown(static_cast<const char16_t*>(nullptr), ChatExtensions);
        FAIL() << "a null text must raise";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("[Markdown HTMLStringWithMarkdown"),
                  std::string::npos);
        EXPECT_NE(std::string(error.what()).find("]: nil argument for markdown"),
                  std::string::npos);
    }
    EXPECT_THROW(Markdown::HTMLStringWithMarkdown(static_cast<const char*>(nullptr)),
                 std::invalid_argument);
}

TEST(MarkdownTest, EmptyTextGivesEmptyHTML) {
    EXPECT_EQ(html("", ChatExtensions), "");
    // A default view has no data and zero length. It counts as empty text, not absent text, so it
    // gives empty output and does not throw.
    EXPECT_EQ(Markdown::HTMLStringWithMarkdown(std::u16string_view(), ChatExtensions), u"");
}

// A NUL in a page cuts it short for some readers; it is written as U+FFFD, in text,
// code and attributes alike.
TEST(MarkdownTest, WritesNulAsTheReplacementCharacter) {
    using namespace std::string_literals;
    // The s suffix makes a std::string literal that keeps the embedded NUL. A plain character
    // pointer would end the text there.
    EXPECT_EQ(html("a\0b"s, ChatExtensions),
              "<p>a\xef\xbf\xbd"
              "b</p>\n");
    // The NUL fills column 4 as one unit, so the tab after it reaches column 8 and becomes three
    // spaces.
    EXPECT_EQ(html("    \0\tx"s), "<pre><code>\xef\xbf\xbd   x\n</code></pre>\n");
    EXPECT_EQ(html("[a](u\0)"s), "<p><a href=\"u\xef\xbf\xbd\">a</a></p>\n");
    EXPECT_EQ(Markdown::HTMLStringWithMarkdown(u"`\0`"s, ChatExtensions),
              u"<p><code>\uFFFD</code></p>\n");
}

// These checks pin exact bytes. Raw HTML and tables get no trailing newline, a title attribute
// comes before href, image alt text is written without escaping '<', and a rule after a blank line
// is preceded by an empty line.
TEST(MarkdownTest, WritesTheExactTexts) {
    EXPECT_EQ(html("<div>\n raw \n</div>"), "<div>\n raw \n</div>");
    EXPECT_EQ(html("Title\n--"), "<h2>Title</h2>\n");
    EXPECT_EQ(html("para"), "<p>para</p>\n");
    EXPECT_EQ(html("```xml\n<a/>\n```", ChatExtensions),
              "<pre><code class=\"xml\">&lt;a/&gt;\n</code></pre>\n");
    EXPECT_EQ(html("    x"), "<pre><code>x\n</code></pre>\n");
    EXPECT_EQ(html("a\n\n***\n\nb"), "<p>a</p>\n\n<hr />\n<p>b</p>\n");
    EXPECT_EQ(html("[a](u \"q&\"\")"), "<p><a title=\"q&amp;&quot;\" href=\"u\">a</a></p>\n");
    EXPECT_EQ(html("[a](u)"), "<p><a href=\"u\">a</a></p>\n");
    EXPECT_EQ(html("![a<b](i)"), "<p><img src=\"i\" alt=\"a<b\" /></p>\n");
    EXPECT_EQ(html("x | y\n:---: | ---\n1 | 2", ChatExtensions),
              "<table><thead><tr><th align='center'>x</th><th>y</th></tr></thead><tbody>"
              "<tr><td align='center'>1</td><td>2</td></tr></tbody></table>");
}

// The href value and the text of a paragraph holding one e-mail link.
std::pair<std::string, std::string> mailParts(const std::string& output) {
    // The pattern must match the whole output. Any other shape returns an empty pair, and the
    // decode checks that follow then fail.
    static const std::regex link("<p><a href=\"([^\"]*)\">(.*)</a></p>\n");
    std::smatch match;
    if (!std::regex_match(output, match, link)) return {};
    return {match[1].str(), match[2].str()};
}

// The encoded form changes from call to call. So the test checks that no literal '@' is left, that
// decoding the href and the text gives back the address, and that 20 calls give more than one
// distinct output.
TEST(MarkdownTest, EmailAddressesAreEncodedAndDecodeBack) {
    std::set<std::string> outputs;
    for (int i = 0; i < 20; ++i) {
        const std::string output = html("<me@example.com>");
        const auto [href, text] = mailParts(output);
        EXPECT_EQ(output.find('@'), std::string::npos);
        EXPECT_EQ(decodeReferences(href), u"mailto:me@example.com") << output;
        EXPECT_EQ(decodeReferences(text), u"me@example.com") << output;
        outputs.insert(output);
    }
    EXPECT_GT(outputs.size(), 1u);  // drawn anew on every call
}

// A character outside the BMP must not be written as two surrogate references. Its high half would
// show as "&#xd840;" in hex or "&#55360;" in decimal. The 20 repeats cover the varying encodings.
TEST(MarkdownTest, CharactersOutsideTheBMPAreEncodedWhole) {
    for (int i = 0; i < 20; ++i) {
        // U+20000, a letter outside the BMP.
        const std::string output = html("<\xf0\xa0\x80\x80@example.com>");
        EXPECT_EQ(output.find("&#xd840;"), std::string::npos) << output;
        EXPECT_EQ(output.find("&#55360;"), std::string::npos) << output;
        const auto [href, text] = mailParts(output);
        EXPECT_EQ(decodeReferences(href), u"mailto:\U00020000@example.com") << output;
        EXPECT_EQ(decodeReferences(text), u"\U00020000@example.com") << output;
    }
}

// Bad bytes become U+FFFD instead of raising. A stray byte gives one replacement, a cut-off
// sequence gives one, and the three-byte sequence after it gives one per byte. Well-formed
// multibyte text passes through unchanged.
TEST(MarkdownTest, InvalidUTF8IsReplacedNotFatal) {
    EXPECT_EQ(html("a\xff"
                   "b"),
              "<p>a\xef\xbf\xbd"
              "b</p>\n");
    EXPECT_EQ(html("\xe2\x82"), "<p>\xef\xbf\xbd</p>\n");
    EXPECT_EQ(html("\xed\xa0\x80"), "<p>\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd</p>\n");
    EXPECT_EQ(html("Gr\xc3\xbc\xc3\x9f"
                   "e \xe6\x97\xa5"),
              "<p>Gr\xc3\xbc\xc3\x9f"
              "e \xe6\x97\xa5</p>\n");
    // A lone surrogate in UTF-16 input is written as U+FFFD in UTF-8.
    std::string out;
    appendUTF16AsUTF8(u"a\xD800", out);
    EXPECT_EQ(out, "a\xef\xbf\xbd");
}

// High bits outside the known extensions leave the output unchanged. The listed low bits also give
// the same output as no extensions for this text.
TEST(MarkdownTest, UnknownExtensionBitsChangeNothing) {
    const std::string text = "*a* ~~b~~ http://x.com\n\n| a |\n|---|\n| 1 |";
    EXPECT_EQ(html(text, ChatExtensions | 0xFFFF0000), html(text, ChatExtensions));
    EXPECT_EQ(html(text, 0x2 | 0x4 | 0x10 | 0x80), html(text));
}

}  // namespace
}  // namespace quippa::markdown
