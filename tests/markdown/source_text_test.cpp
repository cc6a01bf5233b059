/*
 * Tests SourceText, which turns input into the UTF-16 text and line ranges the parsers read. It
 * expands tabs to spaces at multiples of four columns, writes NUL as U+FFFD, and decodes bad UTF-8
 * to U+FFFD. allForms builds the same input from UTF-8, from a UTF-16 copy and from a borrowed
 * UTF-16 view. Every case must give the same result for all three.
 */
#include "markdown/source_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quippa::markdown {
namespace {

std::vector<Range> linesOf(const SourceText& source) {
    // Copies the ranges into a vector so they compare with the expected lists.
    return {source.lines().begin(), source.lines().end()};
}

// Every entry reads the same text and lines, whatever the encoding it comes in.
std::vector<SourceText> allForms(std::u16string_view text, std::string_view utf8) {
    std::vector<SourceText> forms;
    forms.push_back(SourceText::fromUTF8(utf8));
    forms.push_back(SourceText::fromUTF16(text));
    forms.push_back(SourceText::borrowingUTF16(text));
    return forms;
}

TEST(SourceTextTest, ExpandsTabsToTheNextMultipleOfFour) {
    struct Case {
        std::u16string_view text;
        std::string_view utf8;
        std::u16string_view expanded;
    };
    // For example, in "ab\tc" the tab starts at column 2 and reaches 4, so it becomes two spaces.
    const Case cases[] = {
        {u"ab\tc", "ab\tc", u"ab  c"},
        {u"\tc", "\tc", u"    c"},
        {u"a\tc", "a\tc", u"a   c"},
        {u"abcd\t", "abcd\t", u"abcd    "},
        // A lone CR does not start a new column count; a LF does.
        {u"ab\r\tc\n\td", "ab\r\tc\n\td", u"ab\r c\n    d"},
        // Columns count UTF-16 units: é is one, the emoji two.
        {u"\u00e9\t\U0001F600\t|", "\xc3\xa9\t\xf0\x9f\x98\x80\t|", u"\u00e9   \U0001F600  |"},
        // Long runs of plain text before the tab (read 8 bytes at a time).
        {u"0123456789\tx", "0123456789\tx", u"0123456789  x"},
        {u"\t\t\t\t\t\t\t\t\t", "\t\t\t\t\t\t\t\t\t", u"                                    "},
    };
    for (const Case& c : cases) {
        for (const SourceText& source : allForms(c.text, c.utf8))
            EXPECT_EQ(source.text(), c.expanded) << std::string(c.utf8);
    }
}

TEST(SourceTextTest, SplitsLinesAtEachTerminator) {
    struct Case {
        std::u16string_view text;
        std::string_view utf8;
        std::vector<Range> lines;
    };
    // Ranges are positions in the expanded text. "\tx\r\n\ty" becomes four spaces and x, then
    // CRLF, then four spaces and y, so its lines are {0, 5} and {7, 5}. In "\r\r\n\n" the CRLF is
    // one terminator, which gives three empty lines at 0, 1 and 3.
    const Case cases[] = {
        {u"a\r\nb", "a\r\nb", {{0, 1}, {3, 1}}},
        {u"a\rb", "a\rb", {{0, 1}, {2, 1}}},
        {u"a\n", "a\n", {{0, 1}}},
        {u"\n\n", "\n\n", {{0, 0}, {1, 0}}},
        {u"a\r", "a\r", {{0, 1}}},
        {u"\r\r\n\n", "\r\r\n\n", {{0, 0}, {1, 0}, {3, 0}}},
        {u"\tx\r\n\ty", "\tx\r\n\ty", {{0, 5}, {7, 5}}},
        {u"0123456789abcdef\n01234567", "0123456789abcdef\n01234567", {{0, 16}, {17, 8}}},
    };
    for (const Case& c : cases) {
        for (const SourceText& source : allForms(c.text, c.utf8))
            EXPECT_EQ(linesOf(source), c.lines) << std::string(c.utf8);
    }
}

TEST(SourceTextTest, WritesNulAsTheReplacementCharacter) {
    // Lengths are given explicitly so the NULs stay in the text. The tab sits at column 3 (after
    // a, NUL and b), so it becomes one space.
    const std::u16string text(u"a\0b\t\0\n01234567\0", 15);
    const std::string utf8("a\0b\t\0\n01234567\0", 15);
    for (const SourceText& source : allForms(text, utf8))
        EXPECT_EQ(source.text(), u"a\uFFFDb \uFFFD\n01234567\uFFFD");
}

TEST(SourceTextTest, DecodesInvalidUTF8WithReplacementCharacters) {
    const SourceText source = SourceText::fromUTF8("a\xff\xe2\x82z\xf0\x9f\x98\x80\xed\xa0\x80");
    EXPECT_EQ(source.text(), u"a\uFFFD\uFFFDz\U0001F600\uFFFD\uFFFD\uFFFD");
}

// The moved object must still give the expanded text and its line ranges.
TEST(SourceTextTest, KeepsItsTextWhenMoved) {
    SourceText source = SourceText::fromUTF8("a\tb\nc");
    const SourceText moved = std::move(source);
    EXPECT_EQ(moved.text(), u"a   b\nc");
    EXPECT_EQ(linesOf(moved), (std::vector<Range>{{0, 5}, {6, 1}}));
}

}  // namespace
}  // namespace quippa::markdown
