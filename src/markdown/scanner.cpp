/*
 * Moves a cursor over a UTF-16 text split into line ranges that exclude their line endings,
 * caching the current line's index and end so that reads stay within one line. Callers either pass
 * line ranges or let the constructor split the text, and moves between lines go through enterLine,
 * advanceToNextLine and searchLocation. A ScannerTransaction that is neither kept nor committed
 * rolls the position back, and transactions must close innermost first.
 */
#include "scanner.h"

#include <algorithm>
#include <atomic>

namespace quippa::markdown {

namespace {

// Stands in for the missing line of an empty list, so that no access is out of bounds.
constexpr Range EmptyLine[1] = {Range{0, 0}};

}  // namespace

// Each call yields a new number, the first being 1, and the atomic counter keeps numbers distinct
// across threads.
std::uint64_t Scanner::nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

Scanner::Scanner(std::u16string_view string) : string_(string) {
    ownLines_ = lineRangesForString(string);
    lines_ = ownLines_;
    if (lines_.empty()) lines_ = EmptyLine;
    enterLine(0);
}

Scanner::Scanner(std::u16string_view string, std::span<const Range> lineRanges)
    : string_(string), lines_(lineRanges) {
    if (lines_.empty()) lines_ = EmptyLine;
    enterLine(0);
}

// A lone \n, a lone \r or \r\n each end a line, and no range includes its ending: "a\r\nb" gives
// {0,1} and {3,1}, "a\n\nb" gives an empty {2,0}, and a final ending adds no empty line, so "a\n"
// gives only {0,1}.
std::vector<Range> Scanner::lineRangesForString(std::u16string_view string) {
    std::vector<Range> lines;
    lines.reserve(string.size() / 40 + 1);
    std::uint64_t start = 0;
    const std::uint64_t length = string.size();
    for (std::uint64_t i = 0; i < length; ++i) {
        const char16_t c = string[i];
        if (c != u'\n' && c != u'\r') continue;
        lines.push_back(makeRangeBetween(start, i));
        if (c == u'\r' && i + 1 < length && string[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < length) lines.push_back(makeRangeBetween(start, length));
    return lines;
}

void Scanner::enterLine(std::size_t index) {
    rangeIndex_ = index;
    position_ = lines_[index].location;
    lineEnd_ = lines_[index].end();
}

void Scanner::searchLocation(std::uint64_t location) {
    // The first line that contains the position or ends exactly at it. Lines are
    // sorted and disjoint, so that is the first line whose end is not before it.
    auto found = std::partition_point(lines_.begin(), lines_.end(),
                                      [location](const Range& r) { return r.end() < location; });
    // With no line ending at or after the location, or when the location falls in a line ending
    // before the next line's start, the last line is taken.
    std::size_t index = lines_.size() - 1;
    if (found != lines_.end() && found->location <= location)
        index = static_cast<std::size_t>(found - lines_.begin());
    rangeIndex_ = index;
    lineEnd_ = lines_[index].end();
    position_ = location;
}

void Scanner::advanceToNextLine() {
    // On the last line there is no next one, so the position moves to that line's end instead.
    if (rangeIndex_ + 1 < lines_.size())
        enterLine(rangeIndex_ + 1);
    else
        position_ = lineEnd_;
}

std::u16string_view Scanner::nextWordWithCharactersFromSet(CharacterClassSet set) const {
    std::uint64_t end = position_;
    while (end < lineEnd_ && hasClass(string_[end], set)) ++end;
    return string_.substr(position_, end - position_);
}

std::u16string_view Scanner::previousWordWithCharactersFromSet(CharacterClassSet set) const {
    // Looks back no further than the start of the current line or startLocation_, whichever is
    // later.
    const std::uint64_t limit = std::max(lines_[rangeIndex_].location, startLocation_);
    std::uint64_t start = position_;
    while (start > limit && hasClass(string_[start - 1], set)) --start;
    return string_.substr(start, position_ - start);
}

bool Scanner::matchString(std::u16string_view text) {
    if (text.size() > lineEnd_ - position_) return false;
    if (string_.compare(position_, text.size(), text) != 0) return false;
    position_ += text.size();
    return true;
}

std::size_t Scanner::skipCharactersFromSet(CharacterClassSet set, std::size_t max) {
    std::size_t count = 0;
    while (count < max && hasClass(nextCharacter(), set) && !atEndOfLine()) {
        advance();
        ++count;
    }
    return count;
}

std::size_t Scanner::skipWhitespaceAndNewlines() {
    std::size_t count = 0;
    while (!atEndOfString()) {
        if (atEndOfLine()) {
            advanceToNextLine();
            ++count;
        } else {
            const std::size_t skipped = skipWhitespace();
            count += skipped;
            // Stops at the first character that is neither whitespace nor a line end; the count
            // mixes skipped lines and whitespace characters.
            if (skipped == 0) break;
        }
    }
    return count;
}

std::size_t Scanner::skipEmptyLines() {
    if (atEndOfString()) return 0;
    std::size_t count = 0;
    for (;;) {
        ScannerTransaction line(*this);
        skipWhitespace();
        if (!atEndOfLine()) return count;  // back to where this line's pass began
        line.keep();
        advanceToNextLine();
        ++count;
        if (atEndOfString()) return count;
    }
}

std::size_t Scanner::skipIndentationUpTo(std::size_t maxColumns) {
    ScannerTransaction indentation(*this);
    std::size_t width = 0;
    if (!atEndOfLine() && maxColumns > 0) {
        do {
            const char16_t c = nextCharacter();
            if (c == u' ')
                width += 1;
            else if (c == u'\t')
                width = (width / 4) * 4 + 4;
            else
                break;
            advance();
        } while (!atEndOfLine() && width < maxColumns);
    }
    // An indentation wider than maxColumns is rolled back but its width is still returned: with
    // maxColumns 3, a space then a tab gives 4 and leaves the position where it was.
    indentation.commit(width <= maxColumns);
    return width;
}

std::size_t Scanner::skipNestedBracketsWithDelimiter(char16_t delimiter) {
    char16_t open = 0;
    char16_t close = 0;
    switch (delimiter) {
        case u'(':
        case u')':
            open = u'(', close = u')';
            break;
        case u'<':
        case u'>':
            open = u'<', close = u'>';
            break;
        case u'[':
        case u']':
            open = u'[', close = u']';
            break;
        case u'{':
        case u'}':
            open = u'{', close = u'}';
            break;
        default: {
            std::string reason = "Character '";
            if (delimiter < 0x80)
                reason += static_cast<char>(delimiter);
            else
                reason += "U+" + std::to_string(delimiter);
            throw ScannerError("Invalid delimiter character",
                               reason + "' is not a valid delimiter");
        }
    }
    if (nextCharacter() != open) return 0;
    ScannerTransaction brackets(*this);
    const std::uint64_t start = position_;
    advance();
    std::size_t depth = 1;
    while (depth > 0) {
        if (atEndOfLine()) return 0;  // rolled back: the brackets must close on this line
        skipWhile([open, close](char16_t c) { return c != open && c != close && c != u'\\'; });
        const char16_t c = nextCharacter();
        advance();
        if (c == open)
            ++depth;
        else if (c == close)
            --depth;
        else if (c == u'\\')
            advance();
    }
    brackets.keep();
    return position_ - start;
}

std::size_t Scanner::skipToEndOfLine() {
    const std::size_t left = lineEnd_ - position_;
    position_ = lineEnd_;
    return left;
}

void Scanner::throwOutOfOrder() {
    throw ScannerError("Transaction out of order",
                       "Could not commit a transaction that is not the innermost open one");
}

}  // namespace quippa::markdown
