/*
 * Tests the text helpers used for menus and file names: token counting with ICU word breaks, a
 * one-line title, a short file name, and URL removal.
 */
#include "core/text_utilities.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

using namespace quippa;

namespace {

struct TextCase {
    const char16_t* input;
    const char16_t* expected;
};

QString q(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Word breaking follows the ICU default locale, so the locale is pinned to en_US for stable
// counts.
class EnglishLocale : public testing::Test {
protected:
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
};

}  // namespace

TEST_F(EnglishLocale, TokenCountCountsWordsSpacesAndPunctuation) {
    EXPECT_EQ(tokenCount(QString()), 0);
    // "Hello, world" splits into Hello, the comma, the space and world: four pieces.
    EXPECT_EQ(tokenCount(QStringLiteral("Hello, world")), 4);
    EXPECT_EQ(tokenCount(QStringLiteral("one  two")), 3);  // a run of spaces is one piece
    EXPECT_EQ(tokenCount(QStringLiteral("Hi!")), 2);
}

TEST(TitleLine, WalksTheTextAsMenusNeedIt) {
    const QString hundred(100, u'x');
    // Leading blank lines and spaces are skipped, each line-break character including \r becomes
    // ⏎, and punctuation goes. The title is cut at 32 code units.
    const TextCase cases[] = {
        {u"", u""},
        {u"\n\n   Hello", u"Hello"},
        {u"ab\ncd", u"ab\u23CEcd"},
        {u"ab\r\ncd", u"ab\u23CE\u23CEcd"},
        {u"Hi, there! (really)", u"Hi there really"},
        {u"a\tb\u200Bc", u"abc"},  // tab and a format character are dropped
        {u"x\uFFFCy", u"xy"},      // object replacement counts as punctuation
        {u"...\n  ,;", u""},       // nothing visible
        {u"  lead\n\ntrail", u"lead\u23CE\u23CEtrail"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleLine(q(c.input)), q(c.expected)) << q(c.input).toStdString();
    EXPECT_EQ(titleLine(hundred), hundred.left(32));
}

TEST(TitleLine, NeverCutsASurrogatePair) {
    // 31 letters then an emoji (two code units): the emoji does not fit whole.
    const QString text = QString(31, u'a') + QString::fromUtf16(u"\U0001F600") + "b";
    const QString title = titleLine(text);
    EXPECT_EQ(title, QString(31, u'a'));
    EXPECT_FALSE(title.back().isHighSurrogate());
    EXPECT_EQ(titleLine(QString::fromUtf16(u"\U0001F600 ok")),
              QString::fromUtf16(u"\U0001F600 ok"));
}

TEST(FileNameFromContents, JoinsEarlyLinesAndStopsAtLaterBreaks) {
    // Punctuation is removed, and a line break joins the next line while fewer than 8 characters
    // have been collected; after that a break ends the name. So "12345678" stops while "1234567"
    // joins. The result is cut at 20, as "HiWelcome to the sho" shows.
    const TextCase cases[] = {
        {u"Hi.\nWelcome to the show!", u"HiWelcome to the sho"},
        {u"Dear Sir, thank you\nmore text", u"Dear Sir thank you"},
        {u"a/b:c\\d", u"abcd"},
        {u"", u""},
        {u"  \n\t!?", u""},
        {u"   spaced out", u"spaced out"},
        {u"12345678\r\nnext", u"12345678"},
        {u"1234567\nnext", u"1234567next"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNameFromContents(q(c.input)), q(c.expected)) << q(c.input).toStdString();
    EXPECT_EQ(fileNameFromContents(QString(40, u'z')).size(), 20);
}

TEST(RemoveURLs, RemovesWebAndMailAddresses) {
    // http, https, ftp and mailto addresses and bare mail addresses are removed whatever their
    // case, including non-ASCII hosts; the spaces around them stay.
    const TextCase cases[] = {
        {u"see https://example.com/a?b=1 and ftp://files.example.org/x then mail bob@example.com",
         u"see  and  then mail "},
        {u"HTTPS://EXAMPLE.COM/Path stays gone", u" stays gone"},
        {u"write to mailto:someone@example.org now", u"write to  now"},
        {u"no addresses here", u"no addresses here"},
        {u"東京 https://例え.jp/パス end", u"東京  end"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(removeURLs(q(c.input)), q(c.expected)) << q(c.input).toStdString();
}
