/*
 * Tests Scanner, a cursor over UTF-16 text that reads within line ranges. It splits lines, skips
 * indentation, brackets and blank lines, and matches and reads words. Also tests
 * ScannerTransaction, which records a position and later either restores it or keeps the reading
 * done since. Transactions stack on the scanner: only the innermost open one can be committed, and
 * one left open rolls back when destroyed.
 */
#include "markdown/scanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace quippa::markdown {
namespace {

// CRLF, a lone CR and LF each end one line. A range is {start, length} and excludes the
// terminator. A trailing terminator adds no empty last line, and empty text has no lines at all.
TEST(ScannerTest, SplitsLinesAtEveryKindOfTerminator) {
    struct Case {
        std::u16string_view text;
        std::vector<Range> lines;
    };
    const Case cases[] = {
        {u"a\r\nb", {{0, 1}, {3, 1}}},         {u"a\rb", {{0, 1}, {2, 1}}}, {u"a\n", {{0, 1}}},
        {u"\n\n", {{0, 0}, {1, 0}}},           {u"a\r", {{0, 1}}},          {u"", {}},
        {u"a\n\nb", {{0, 1}, {2, 0}, {3, 1}}},
    };
    // On failure the size is printed instead of the text, because the texts hold control
    // characters.
    for (const Case& c : cases)
        EXPECT_EQ(Scanner::lineRangesForString(c.text), c.lines) << c.text.size();
}

// At the end of a line, nextCharacter can still see the terminator, but advance does not step over
// it: the location stays 2. Only advanceToNextLine moves on to 3.
TEST(ScannerTest, ReadsAtLineEdgesWithoutCrossingThem) {
    Scanner scanner(u"ab\ncd");
    EXPECT_EQ(scanner.previousCharacter(), 0);
    scanner.skipToEndOfLine();
    EXPECT_EQ(scanner.nextCharacter(), u'\n');
    scanner.advance();
    EXPECT_EQ(scanner.location(), 2u);
    EXPECT_FALSE(scanner.atEndOfString());
    scanner.advanceToNextLine();
    EXPECT_EQ(scanner.location(), 3u);
    scanner.advanceToNextLine();  // on the last line: to its end
    EXPECT_EQ(scanner.location(), 5u);
    EXPECT_TRUE(scanner.atEndOfString());
}

// Tabs count to the next multiple of four columns. Each case checks that no transaction is left
// open. When the tab overshoots max, as in " \tx" with max 3, the position goes back to 0 while
// the returned width is still 4.
TEST(ScannerTest, SkipsIndentationByColumns) {
    struct Case {
        std::u16string_view text;
        std::size_t max;
        std::size_t width;
        std::uint64_t location;
    };
    const Case cases[] = {
        {u"\tx", 4, 4, 1},      // a tab reaches the next multiple of four
        {u"      x", 4, 4, 4},  // six spaces: stops after the fourth
        {u" \tx", 3, 4, 0},     // the tab overshoots: nothing is skipped
        {u"  x", 4, 2, 2},     {u"x", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Scanner scanner(c.text);
        EXPECT_EQ(scanner.skipIndentationUpTo(c.max), c.width);
        EXPECT_EQ(scanner.location(), c.location);
        EXPECT_EQ(scanner.transactionDepth(), 0u);
    }
}

// Either bracket of a pair names that pair. The result counts the characters consumed, outer
// brackets included. An escaped bracket does not close, so "[a\]b]" takes 6. An unclosed pair on
// the line returns 0 and does not move.
TEST(ScannerTest, SkipsNestedBracketsOnOneLine) {
    Scanner nested(u"[a[b]c]d");
    EXPECT_EQ(nested.skipNestedBracketsWithDelimiter(u'['), 7u);
    EXPECT_EQ(nested.nextCharacter(), u'd');

    Scanner escaped(u"[a\\]b]");
    EXPECT_EQ(escaped.skipNestedBracketsWithDelimiter(u']'), 6u);

    Scanner unclosed(u"[abc\n]");
    EXPECT_EQ(unclosed.skipNestedBracketsWithDelimiter(u'['), 0u);
    EXPECT_EQ(unclosed.location(), 0u);

    Scanner other(u"(x)");
    try {
        // A character that is not a bracket throws ScannerError, with both a name and a message,
        // and leaves the location at 0.
        other.skipNestedBracketsWithDelimiter(u'x');
        FAIL() << "an invalid delimiter must raise";
    } catch (const ScannerError& error) {
        EXPECT_EQ(error.name(), "Invalid delimiter character");
        EXPECT_STREQ(error.what(), "Character 'x' is not a valid delimiter");
    }
    EXPECT_EQ(other.location(), 0u);
}

TEST(ScannerTest, SkipsEmptyLinesUpToTheFirstWithText) {
    Scanner scanner(u"  \n\t\n  abc");
    // The first line is two spaces (0 to 2) and the second is a tab and LF (3 to 4). Skipping
    // stops at the start of the first line that has text, before its indentation.
    EXPECT_EQ(scanner.skipEmptyLines(), 2u);
    EXPECT_EQ(scanner.location(), 5u);  // before the two spaces of the third line

    Scanner blankToTheEnd(u"a\n \n");
    blankToTheEnd.advanceToNextLine();
    // Blank lines that run to the end of the text leave the scanner at the end of the string.
    EXPECT_EQ(blankToTheEnd.skipEmptyLines(), 1u);
    EXPECT_TRUE(blankToTheEnd.atEndOfString());
}

// matchString compares only against the rest of the current line. A match that would cross the
// terminator fails without moving, and the empty string matches.
TEST(ScannerTest, MatchesOnlyWhatIsLeftOnTheLine) {
    Scanner scanner(u"ab\nc");
    EXPECT_FALSE(scanner.matchString(u"abc"));
    EXPECT_EQ(scanner.location(), 0u);
    EXPECT_TRUE(scanner.matchString(u"ab"));
    EXPECT_EQ(scanner.location(), 2u);
    EXPECT_TRUE(scanner.matchString(u""));
}

// startLocation gives where the innermost open transaction began, or 0 when none is open. rollBack
// restores both the line index and the location. keep leaves the scanner where reading stopped and
// closes the transaction.
TEST(ScannerTest, TransactionsRestoreOrKeepThePosition) {
    Scanner scanner(u"one\ntwo");
    scanner.advance();
    ScannerTransaction rolledBack(scanner);
    EXPECT_EQ(scanner.startLocation(), 1u);
    scanner.advanceToNextLine();
    scanner.advance();
    rolledBack.rollBack();
    EXPECT_EQ(scanner.rangeIndex(), 0u);
    EXPECT_EQ(scanner.location(), 1u);
    EXPECT_EQ(scanner.startLocation(), 0u);

    ScannerTransaction kept(scanner);
    scanner.advanceToNextLine();
    kept.keep();
    EXPECT_EQ(scanner.rangeIndex(), 1u);
    EXPECT_EQ(scanner.location(), 4u);
    EXPECT_EQ(scanner.startLocation(), 0u);
    EXPECT_EQ(scanner.transactionDepth(), 0u);

    // A second keep on a transaction that is already closed throws and leaves the location alone.
    try {
        kept.keep();
        FAIL() << "committing a transaction twice must raise";
    } catch (const ScannerError& error) {
        EXPECT_EQ(error.name(), "Transaction out of order");
        EXPECT_STREQ(error.what(),
                     "Could not commit a transaction that is not the innermost open one");
    }
    EXPECT_EQ(scanner.location(), 4u);
}

// Leaving the scope without keep or rollBack restores the position and closes the transaction,
// through the destructor.
TEST(ScannerTest, ATransactionLeftOpenRollsBackAtTheEndOfItsScope) {
    Scanner scanner(u"one\ntwo");
    {
        ScannerTransaction attempt(scanner);
        scanner.advanceToNextLine();
        scanner.advance();
    }
    EXPECT_EQ(scanner.rangeIndex(), 0u);
    EXPECT_EQ(scanner.location(), 0u);
    EXPECT_EQ(scanner.transactionDepth(), 0u);
}

// keepAndBeginAgain commits the reading done so far and moves the checkpoint to the current spot,
// keeping the depth at 1. A later rollBack returns to that spot.
TEST(ScannerTest, ATransactionBeginsAgainWhereItKeptWhatItRead) {
    Scanner scanner(u"abc\ndef");
    ScannerTransaction run(scanner);
    scanner.advance();
    run.keepAndBeginAgain();
    EXPECT_EQ(scanner.startLocation(), 1u);
    EXPECT_EQ(scanner.transactionDepth(), 1u);
    scanner.advanceToNextLine();
    run.rollBack();  // back to where it began again, not to the start
    EXPECT_EQ(scanner.location(), 1u);
    EXPECT_EQ(scanner.startLocation(), 0u);
}

// Committing the outer transaction while the inner one is open throws and leaves both open. Once
// the inner one is kept, rolling back the outer one undoes the inner reading as well.
TEST(ScannerTest, OnlyTheInnermostTransactionCanBeCommitted) {
    Scanner scanner(u"abc");
    ScannerTransaction outer(scanner);
    scanner.advance();
    ScannerTransaction inner(scanner);
    scanner.advance();
    EXPECT_THROW(outer.keep(), ScannerError);
    EXPECT_EQ(scanner.transactionDepth(), 2u);
    inner.keep();
    outer.rollBack();
    EXPECT_EQ(scanner.location(), 0u);
}

TEST(ScannerTest, RollbackToALineEndStaysOnThatLine) {
    // Lines given by a caller may touch: a zero-length line where the next begins.
    const std::u16string text = u"ab\n\ncd";
    const Range lines[] = {{0, 2}, {4, 0}, {4, 2}};
    Scanner scanner(text, lines);
    scanner.skipToEndOfLine();
    ScannerTransaction transaction(scanner);
    scanner.advanceToNextLine();
    scanner.advanceToNextLine();
    scanner.advance();
    transaction.rollBack();
    EXPECT_EQ(scanner.rangeIndex(), 0u);
    EXPECT_EQ(scanner.location(), 2u);
    scanner.setLocation(4);  // the first line that ends there is the zero-length one
    EXPECT_EQ(scanner.rangeIndex(), 1u);
    scanner.setLocation(5);
    EXPECT_EQ(scanner.rangeIndex(), 2u);
}

// previousWord reads back to the start of the word, but not past where the open transaction began.
// With that start at 1, it yields "bc" instead of "abc".
TEST(ScannerTest, LooksBackNoFurtherThanTheOpenTransaction) {
    Scanner scanner(u"abc def");
    scanner.skipToEndOfLine();
    EXPECT_EQ(scanner.previousWord(), u"def");
    scanner.setLocation(3);
    EXPECT_EQ(scanner.previousWord(), u"abc");
    scanner.setLocation(1);
    const ScannerTransaction transaction(scanner);
    scanner.setLocation(3);
    EXPECT_EQ(scanner.previousWord(), u"bc");
}

// Each check classifies single UTF-16 units: the ideographic space counts as whitespace, and
// accented letters, combining marks and non-Latin digits all join a word.
TEST(ScannerTest, ClassifiesCharactersPerCodeUnit) {
    Scanner scanner(u"\u3000x\u00e9\u0301\u0663 ");
    EXPECT_EQ(scanner.skipWhitespace(), 1u);                // ideographic space is Zs
    EXPECT_EQ(scanner.nextWord(), u"x\u00e9\u0301\u0663");  // letters, marks and digits
}

}  // namespace
}  // namespace quippa::markdown
