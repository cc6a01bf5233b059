/*
 * Text helpers built on ICU: counting word-break pieces, deriving a short title or file name from
 * text, and stripping addresses. titleLine and fileNameFromContents share forEachCodePoint. It
 * hands each code point and its UTF-16 units to a lambda, which keeps the walk going by returning
 * true and ends it with false. The lambdas stop before a code point that would pass the length
 * limit instead of cutting it, so the result never ends in half a surrogate pair. The classifiers
 * below decide what each caller drops.
 */
#include "text_utilities.h"

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>

#include <memory>

#include "icu_string.h"

namespace quippa {

namespace {

constexpr char32_t LineBreakSymbol = 0x23CE;
constexpr char32_t ObjectReplacement = 0xFFFC;
constexpr qsizetype TitleLimit = 32;
constexpr qsizetype FileNameLimit = 20;
constexpr qsizetype FileNameMinimumBeforeBreak = 8;

// Categories Cc and Cf: line breaks count as control too, which is why titleLine tests isLineBreak
// before calling this.
bool isControl(char32_t c) {
    const auto category = u_charType(static_cast<UChar32>(c));
    return category == U_CONTROL_CHAR || category == U_FORMAT_CHAR;
}

// U+FFFC, the placeholder for an embedded object, is dropped along with punctuation.
bool isPunctuation(char32_t c) {
    return c == ObjectReplacement || u_ispunct(static_cast<UChar32>(c));
}

bool isWhiteSpace(char32_t c) {
    return c == '\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isLineBreak(char32_t c) {
    return c == '\n' || c == '\r';
}

// Walks the text by code point; a character that would not fit whole ends the
// walk, so a surrogate pair is never cut in half.
template <typename Step>
void forEachCodePoint(const QString& text, Step step) {
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        // A lone surrogate is passed on as its own 16-bit value with width 1.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (!step(c, text.mid(i, width))) return;
        i += width;
    }
}

}  // namespace

qsizetype tokenCount(const QString& text) {
    if (text.isEmpty()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status)) return 0;
    const icu::UnicodeString source = icuAlias(text);
    words->setText(source);
    qsizetype pieces = 0;
    // Each next() returns the end of one piece. "Hello, world" ends pieces at 5, 6, 7 and 12,
    // giving 4. Empty text or an ICU failure gives 0.
    for (int32_t boundary = words->next(); boundary != icu::BreakIterator::DONE;
         boundary = words->next())
        ++pieces;
    return pieces;
}

QString titleLine(const QString& text) {
    QString title;
    forEachCodePoint(text, [&](char32_t c, QStringView unit) {
        // Leading line breaks are skipped, and each later one becomes the symbol, so "\r\n" shows
        // as two symbols.
        if (isLineBreak(c)) {
            if (title.isEmpty()) return true;
            c = LineBreakSymbol;
            unit = QStringView(u"\u23CE");
        } else if (isControl(c) || isPunctuation(c)) {
            return true;
        } else if (title.isEmpty() && isWhiteSpace(c)) {
            return true;
        }
        // Example: "\n\nHello, world\nBye" gives "Hello world⏎Bye", since the comma is dropped and
        // the inner space kept.
        if (title.size() + unit.size() > TitleLimit) return false;
        title += unit;
        return title.size() < TitleLimit;
    });
    return title;
}

QString fileNameFromContents(const QString& text) {
    QString name;
    forEachCodePoint(text, [&](char32_t c, QStringView unit) {
        if (isControl(c) || isPunctuation(c))
            return !(name.size() >= FileNameMinimumBeforeBreak && isLineBreak(c));
        if (name.isEmpty() && isWhiteSpace(c)) return true;
        if (name.size() + unit.size() > FileNameLimit) return false;
        name += unit;
        return name.size() < FileNameLimit;
    });
    return name;
}

QString removeURLs(const QString& text) {
    // The pattern is made once, but it is compiled again on every call.
    static const icu::UnicodeString pattern(
        uR"(([a-z]+://[\-_\.!~\*'\(\)a-zA-Z0-9\u00c0-\u024f\u3001-\u9fff;/\?:@&=\+$,%#]+)|((mailto:)?[a-zA-Z_.0-9\-]*@[a-zA-Z._0-9\-]*))");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(pattern, UREGEX_CASE_INSENSITIVE, status));
    // Any ICU failure, here or in either pass, returns the input unchanged rather than a
    // half-cleaned text.
    if (U_FAILURE(status)) return text;
    icu::UnicodeString result = icuAlias(text);
    result.getTerminatedBuffer();  // own a copy before the matcher reads it
    // Two passes: removing one address can join pieces into another.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(result, status));
        if (U_FAILURE(status)) return text;
        result = matcher->replaceAll(icu::UnicodeString(), status);
        if (U_FAILURE(status)) return text;
    }
    return fromIcu(result);
}

}  // namespace quippa
