#include "span_parser.h"

#include <algorithm>

namespace quippa::markdown {

namespace {

constexpr std::u16string_view LineFeed = u"\n";
constexpr std::u16string_view EscapedAmpersand = u"&amp;";
constexpr std::u16string_view EscapedLessThan = u"&lt;";
constexpr std::u16string_view EscapedGreaterThan = u"&gt;";

// Span loops nested deeper than this (strikethrough in strikethrough...) are not
// opened, so that no input can exhaust the stack.
constexpr std::uint32_t MaxSpanNesting = 32;

// The delimiter of a closing test in two bits, for remembered states.
std::uint32_t delimiterCode(char16_t delimiter) {
    switch (delimiter) {
        case u'~':
            return 1;
        case u'*':
            return 2;
        case u'_':
            return 3;
        default:
            return 0;
    }
}

std::size_t closerIndex(char16_t delimiter, int remaining) {
    if (delimiter == u'~') return 0;
    return (delimiter == u'*' ? 1 : 4) + static_cast<std::size_t>(remaining - 1);
}

}  // namespace

SpanParser::SpanParser(Extensions extensions) : extensions_(extensions) {}

Element* SpanParser::makeElement(ElementType type, Range range) {
    Element* element = document_->makeElement(type);
    element->setRange(range);
    return element;
}

Element* SpanParser::makeTextRun(std::uint64_t start, std::uint64_t end) {
    return makeElement(ElementType::None, makeRangeBetween(start, end));
}

Element* SpanParser::makeEntity(Range range, std::u16string_view value) {
    Element* element = makeElement(ElementType::Entity, range);
    element->setStringValue(value);
    return element;
}

template <class Attempt>
Element* SpanParser::attempt(Scanner& scanner, Attempt attemptMember) {
    scanner.beginTransaction();
    Element* element = (this->*attemptMember)(scanner);
    scanner.commitTransaction(element != nullptr);
    return element;
}

std::optional<ElementList> SpanParser::parseSpansInBlockElement(Element* block, Scanner& scanner) {
    blockElement_ = block;
    scanner.skipWhitespace();
    std::optional<ElementList> elements = parseWithScanner(scanner, Test{Test::EndOfString});
    if (elements) completeDeferredContent(scanner, *elements);
    return elements;
}

std::optional<ElementList> SpanParser::parseSpansInTableColumns(
    std::span<const TableCellAlignment> columns, Scanner& scanner) {
    ElementList cells;
    for (TableCellAlignment alignment : columns) {
        scanner.skipWhitespace();
        const std::uint64_t start = scanner.location();
        ElementList children;
        if (scanner.nextCharacter() != u'|') {
            std::optional<ElementList> parsed = parseWithScanner(scanner, Test{Test::TableCellEnd});
            if (!parsed) return std::nullopt;
            completeDeferredContent(scanner, *parsed);
            children = *parsed;
        }
        Element* cell =
            makeElement(ElementType::TableRowCell, makeRangeBetween(start, scanner.location()));
        cell->setChildren(children);
        cell->setAlignment(alignment);
        cells.append(cell);
        if (scanner.nextCharacter() == u'|') scanner.advance();
    }
    return cells;
}

bool SpanParser::testPasses(Scanner& scanner, const Test& test) const {
    switch (test.kind) {
        case Test::EndOfString:
            return scanner.atEndOfString();
        case Test::TableCellEnd:
            scanner.skipWhitespace();
            return scanner.nextCharacter() == u'|' || scanner.atEndOfLine();
        case Test::StrikethroughCloser:
            return !scanner.atBeginningOfLine() && !isWhitespace(scanner.previousCharacter()) &&
                   scanner.matchString(u"~~");
        case Test::EmphasisCloser: {
            const char16_t c = test.delimiter;
            if (scanner.atBeginningOfLine() || isWhitespace(scanner.previousCharacter()) ||
                scanner.nextCharacter() != c)
                return false;
            int consumed = 0;
            while (consumed < *test.remaining && !scanner.atEndOfLine() &&
                   scanner.nextCharacter() == c) {
                scanner.advance();
                ++consumed;
            }
            if (consumed != *test.remaining && *test.remaining != 3) return false;
            if ((extensions_ & ExtensionIntrawordUnderscores) && c == u'_' &&
                isAlphanumeric(scanner.nextCharacter()))
                return false;
            *test.remaining -= consumed;
            return true;
        }
    }
    return false;
}

// The closing tests look only at the characters around a place, so where they
// can pass is known in advance: an opener with no such place after it fails.
bool SpanParser::closerMayFollow(Scanner& scanner, const Test& test) const {
    ParseMemo& memo = scanner.memo();
    if (!memo.closersKnown) {
        memo.closersKnown = true;
        const std::u16string_view text = scanner.string();
        const bool intraword = extensions_ & ExtensionIntrawordUnderscores;
        for (const Range& line : scanner.lineRanges()) {
            for (std::uint64_t q = line.location + 1; q < line.end(); ++q) {
                const char16_t c = text[q];
                if ((c != u'~' && c != u'*' && c != u'_') || isWhitespace(text[q - 1])) continue;
                if (c == u'~') {
                    if (q + 1 < line.end() && text[q + 1] == u'~') memo.closerLimits[0] = q + 1;
                    continue;
                }
                std::uint64_t run = 0;
                while (q + run < line.end() && text[q + run] == c) ++run;
                for (int remaining = 1; remaining <= 3; ++remaining) {
                    const std::uint64_t consumed = std::min<std::uint64_t>(run, remaining);
                    if (consumed != std::uint64_t(remaining) && remaining != 3) continue;
                    const std::uint64_t after = q + consumed;
                    if (intraword && c == u'_' && after < line.end() && isAlphanumeric(text[after]))
                        continue;
                    memo.closerLimits[closerIndex(c, remaining)] = q + 1;
                }
            }
        }
    }
    const int remaining = test.remaining ? *test.remaining : 1;
    return memo.closerLimits[closerIndex(test.delimiter, remaining)] > scanner.location();
}

std::uint32_t SpanParser::flags() const {
    return std::uint32_t(parseEm_) | std::uint32_t(parseStrong_) << 1 |
           std::uint32_t(parseLinks_) << 2 | std::uint32_t(parseImages_) << 3;
}

void SpanParser::setFlags(std::uint32_t flags) {
    parseEm_ = flags & 1;
    parseStrong_ = flags & 2;
    parseLinks_ = flags & 4;
    parseImages_ = flags & 8;
}

// A loop's state at a step: place, closing test, flags and depth. Two loops in
// the same state behave alike from there on. The start of the pending text run
// matters only to the look-back of bare e-mail addresses and URLs, so it is
// kept only as far as such a look-back can reach.
ParseMemo::SpanState SpanParser::loopState(Scanner& scanner, const Test& test) {
    std::uint32_t code = test.kind;
    code |= std::uint32_t(test.remaining ? *test.remaining : 0) << 2;
    code |= flags() << 4;
    code |= delimiterCode(test.delimiter) << 8;
    const std::uint64_t location = scanner.location();
    std::uint64_t lookbackLimit = NotFound;
    const std::u16string_view text = scanner.string();
    if (parseLinks_ && (extensions_ & ExtensionAutolinks) && location < text.size()) {
        const char16_t c = text[location];
        if (hasClass(c, AddressLocalClass) || c == u'@' || c == u':') {
            buildLocalRunStarts(scanner);
            const ParseMemo& memo = scanner.memo();
            const std::uint64_t runStart = memo.localRunStarts[location - memo.localRunBase];
            lookbackLimit =
                std::max({scanner.startLocation(), scanner.currentLineRange().location, runStart});
        }
    }
    return ParseMemo::SpanState::make(location, lookbackLimit, code, depth_);
}

void SpanParser::buildLocalRunStarts(Scanner& scanner) {
    ParseMemo& memo = scanner.memo();
    if (memo.localRunStarts.empty()) {
        const auto lines = scanner.lineRanges();
        const std::uint64_t base = lines.front().location;
        const std::uint64_t end = lines.back().end();
        const std::u16string_view text = scanner.string();
        memo.localRunBase = base;
        memo.localRunStarts.resize(end - base + 1);
        std::uint64_t runStart = base;
        for (std::uint64_t i = base; i <= end; ++i) {
            memo.localRunStarts[i - base] = runStart;
            if (i < text.size() && !hasClass(text[i], AddressLocalClass)) runStart = i + 1;
        }
    }
}

void SpanParser::rememberFailedStates(Scanner& scanner, std::size_t firstVisited) {
    ParseMemo& memo = scanner.memo();
    for (std::size_t i = firstVisited; i < visitedStates_.size(); ++i)
        memo.failedSpanStates.insertIfAbsent(visitedStates_[i], {});
}

void SpanParser::rememberClosedStates(Scanner& scanner, std::size_t firstVisited,
                                      const ParseMemo::SpanEnd& end) {
    ParseMemo& memo = scanner.memo();
    for (std::size_t i = firstVisited; i < visitedStates_.size(); ++i)
        memo.closedStrikethroughStates.insertIfAbsent(visitedStates_[i], end);
}

void SpanParser::completeDeferredContent(Scanner& scanner, const ElementList& elements) {
    ParseMemo& memo = scanner.memo();
    if (memo.deferredStrikethroughs.empty()) return;
    const std::size_t rangeIndex = scanner.rangeIndex();
    const std::uint64_t location = scanner.location();
    const std::uint32_t savedFlags = flags();
    const std::uint32_t savedDepth = depth_;
    std::vector<Element*> pending(elements.begin(), elements.end());
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        if (const ParseMemo::DeferredContent* found = memo.deferredStrikethroughs.find(element)) {
            const ParseMemo::DeferredContent content = *found;
            memo.deferredStrikethroughs.erase(element);
            depth_ = content.depth;
            setFlags(content.flags);
            scanner.moveTo(content.rangeIndex, content.location);
            std::optional<ElementList> children =
                parseWithScanner(scanner, Test{Test::StrikethroughCloser, u'~'});
            if (children) element->setChildren(*children);
        }
        for (Element* child : element->children()) pending.push_back(child);
    }
    depth_ = savedDepth;
    setFlags(savedFlags);
    scanner.moveTo(rangeIndex, location);
}

std::optional<ElementList> SpanParser::parseWithScanner(Scanner& scanner, const Test& test,
                                                        bool* deferred) {
    ElementList result;
    scanner.beginTransaction();
    if (scanner.atEndOfString()) {
        scanner.commitTransaction(false);
        return std::nullopt;
    }
    // Loops that look for a closing delimiter may fail after reading to the end;
    // their states are remembered so that later loops stop where one failed.
    const bool remembersStates =
        test.kind == Test::EmphasisCloser || test.kind == Test::StrikethroughCloser;
    const std::size_t firstVisited = visitedStates_.size();
    ++depth_;
    auto fail = [&]() -> std::optional<ElementList> {
        if (remembersStates) rememberFailedStates(scanner, firstVisited);
        visitedStates_.resize(firstVisited);
        --depth_;
        scanner.commitTransaction(false);
        return std::nullopt;
    };
    for (;;) {
        if (Element* element = parseNextElement(scanner)) {
            const std::uint64_t location = element->range().location;
            if (scanner.startLocation() != location)
                result.append(makeTextRun(scanner.startLocation(), location));
            result.append(element);
            scanner.commitTransaction(true);
            scanner.beginTransaction();
        } else if (scanner.atEndOfLine()) {
            const std::uint64_t location = scanner.location();
            if (scanner.startLocation() != location)
                result.append(makeTextRun(scanner.startLocation(), location));
            if ((extensions_ & ExtensionLineBreaks) && blockElement_ &&
                blockElement_->type() == ElementType::Paragraph)
                result.append(makeElement(ElementType::LineBreak, Range{location, 1}));
            result.append(makeEntity(Range{location, 1}, LineFeed));
            scanner.advanceToNextLine();
            scanner.commitTransaction(true);
            scanner.beginTransaction();
        } else if (scanner.skipCharactersNotFromSet(SpanStartClass) == 0) {
            scanner.advance();
        }

        if (remembersStates) {
            const ParseMemo::SpanState state = loopState(scanner, test);
            ParseMemo& memo = scanner.memo();
            if (!memo.failedSpanStates.empty() && memo.failedSpanStates.contains(state))
                return fail();
            if (deferred && !memo.closedStrikethroughStates.empty()) {
                const ParseMemo::SpanEnd* closed = memo.closedStrikethroughStates.find(state);
                if (closed) {
                    const ParseMemo::SpanEnd end = *closed;
                    rememberClosedStates(scanner, firstVisited, end);
                    scanner.moveTo(end.rangeIndex, end.end);
                    setFlags(end.flagsAfter);
                    scanner.commitTransaction(true);
                    visitedStates_.resize(firstVisited);
                    --depth_;
                    *deferred = true;
                    return ElementList{};
                }
            }
            visitedStates_.push_back(state);
        }
        if (test.kind == Test::EndOfString) {
            // This test moves nothing, so it needs no probe transaction.
            if (!scanner.atEndOfString()) continue;
            if (scanner.startLocation() != scanner.location())
                result.append(makeTextRun(scanner.startLocation(), scanner.location()));
            scanner.commitTransaction(true);
            visitedStates_.resize(firstVisited);
            --depth_;
            return result;
        }
        scanner.beginTransaction();
        const std::uint64_t probeLocation = scanner.location();
        if (testPasses(scanner, test)) {
            scanner.commitTransaction(true);
            if (scanner.startLocation() != probeLocation)
                result.append(makeTextRun(scanner.startLocation(), probeLocation));
            scanner.commitTransaction(true);
            if (test.kind == Test::StrikethroughCloser)
                rememberClosedStates(
                    scanner, firstVisited,
                    {scanner.location(), std::uint32_t(scanner.rangeIndex()), flags()});
            visitedStates_.resize(firstVisited);
            --depth_;
            return result;
        }
        scanner.commitTransaction(false);
        if (scanner.atEndOfString()) return fail();
    }
}

// Attempts are tried only where their first characters are present; an attempt
// that cannot start here would answer no element without moving anyway.
Element* SpanParser::parseNextElement(Scanner& scanner) {
    const bool autolinks = parseLinks_ && (extensions_ & ExtensionAutolinks);
    const std::u16string_view text = scanner.string();
    const std::uint64_t at = scanner.location();
    const std::uint64_t lineEnd = scanner.currentLineRange().end();
    const auto followedBy = [&](std::u16string_view expected) {
        return lineEnd - at >= expected.size() && text.substr(at, expected.size()) == expected;
    };
    Element* element = nullptr;
    switch (scanner.nextCharacter()) {
        case u'~':
            if ((extensions_ & ExtensionStrikethrough) && followedBy(u"~~"))
                element = attempt(scanner, &SpanParser::parseStrikethrough);
            break;
        case u'@': {
            // The address needs a local part right before the at sign.
            const std::uint64_t limit =
                std::max(scanner.currentLineRange().location, scanner.startLocation());
            if (autolinks && at > limit && hasClass(text[at - 1], AddressLocalClass))
                element = attempt(scanner, &SpanParser::parseAutolinkEmailAddress);
            break;
        }
        case u':':
            if (autolinks && followedBy(u"://"))
                element = attempt(scanner, &SpanParser::parseAutolinkURL);
            break;
        case u'w':
            if (autolinks && followedBy(u"www."))
                element = attempt(scanner, &SpanParser::parseAutolinkWWWURL);
            break;
        case u'\\':
            element = attempt(scanner, &SpanParser::parseBackslash);
            break;
        case u'*':
        case u'_':
            element = attempt(scanner, &SpanParser::parseEmAndStrong);
            break;
        case u'`':
            element = attempt(scanner, &SpanParser::parseCodeSpan);
            break;
        case u' ': {
            // A line break is two or more spaces that end a line other than the last.
            std::uint64_t end = at;
            while (end < lineEnd && text[end] == u' ') ++end;
            if (end == lineEnd && end - at >= 2)
                element = attempt(scanner, &SpanParser::parseLineBreak);
            break;
        }
        case u'[':
            if (parseLinks_) element = attempt(scanner, &SpanParser::parseLink);
            break;
        case u'!':
            if (parseImages_) element = attempt(scanner, &SpanParser::parseImage);
            break;
        case u'&':
            element = attempt(scanner, &SpanParser::parseAmpersand);
            break;
        case u'<':
            if (parseLinks_) {
                element = attempt(scanner, &SpanParser::parseAutomaticLink);
                if (!element) element = attempt(scanner, &SpanParser::parseAutomaticEmailLink);
            }
            if (!element) {
                scanner.beginTransaction();
                element = htmlParser_.parseInlineTagWithScanner(scanner, *document_);
                scanner.commitTransaction(element != nullptr);
            }
            if (!element) {
                scanner.beginTransaction();
                element = htmlParser_.parseCommentWithScanner(scanner, *document_);
                scanner.commitTransaction(element != nullptr);
            }
            if (!element) element = attempt(scanner, &SpanParser::parseLeftAngleBracket);
            break;
        default:
            break;
    }
    return element;
}

Element* SpanParser::parseBackslash(Scanner& scanner) {
    if (scanner.nextCharacter() != u'\\') return nullptr;
    const std::uint64_t start = scanner.location();
    scanner.advance();
    const char16_t escaped = scanner.nextCharacter();
    if (scanner.atEndOfLine() || !hasClass(escaped, EscapableClass)) return nullptr;
    scanner.advance();
    return makeEntity(Range{start, 2}, scanner.string().substr(start + 1, 1));
}

Element* SpanParser::parseAmpersand(Scanner& scanner) {
    if (scanner.nextCharacter() != u'&') return nullptr;
    const std::uint64_t start = scanner.location();
    scanner.advance();
    scanner.beginTransaction();
    if (scanner.nextCharacter() == u'#') scanner.advance();
    scanner.skipCharactersFromSet(AlphanumericClass);
    const bool isReference = scanner.nextCharacter() == u';';
    scanner.commitTransaction(false);
    if (isReference) return nullptr;
    return makeEntity(Range{start, 1}, EscapedAmpersand);
}

Element* SpanParser::parseLeftAngleBracket(Scanner& scanner) {
    if (scanner.nextCharacter() != u'<') return nullptr;
    const std::uint64_t start = scanner.location();
    scanner.advance();
    return makeEntity(Range{start, 1}, EscapedLessThan);
}

Element* SpanParser::parseLineBreak(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    const std::size_t spaces = scanner.skipWhile([](char16_t c) { return c == u' '; });
    if (spaces < 2 || !scanner.atEndOfLine() || scanner.atEndOfString()) return nullptr;
    return makeElement(ElementType::LineBreak, makeRangeBetween(start + 1, scanner.location()));
}

Element* SpanParser::parseCodeSpan(Scanner& scanner) {
    if (scanner.nextCharacter() != u'`') return nullptr;
    const std::uint64_t start = scanner.location();

    // The span is closed only by a later run of backticks at least as long as
    // the opening one; the runs are listed once, so an opener that cannot close
    // costs no reading.
    ParseMemo& memo = scanner.memo();
    if (!memo.backtickRunsKnown) {
        memo.backtickRunsKnown = true;
        const std::u16string_view text = scanner.string();
        for (const Range& line : scanner.lineRanges()) {
            for (std::uint64_t i = line.location; i < line.end();) {
                if (text[i] != u'`') {
                    ++i;
                    continue;
                }
                std::uint64_t end = i;
                while (end < line.end() && text[end] == u'`') ++end;
                memo.backtickRuns.push_back({i, end - i, 0});
                i = end;
            }
        }
        std::uint64_t longest = 0;
        for (auto run = memo.backtickRuns.rbegin(); run != memo.backtickRuns.rend(); ++run)
            run->longestFromHere = longest = std::max(longest, run->length);
    }
    const auto later =
        std::upper_bound(memo.backtickRuns.begin(), memo.backtickRuns.end(), start,
                         [](std::uint64_t location, const ParseMemo::BacktickRun& run) {
                             return location < run.location;
                         });
    // The opening run is the one holding the start (the opener may begin inside it).
    if (later == memo.backtickRuns.begin()) return nullptr;
    const ParseMemo::BacktickRun& opening = *(later - 1);
    const std::uint64_t fence = opening.location + opening.length - start;
    if (later == memo.backtickRuns.end() || later->longestFromHere < fence) return nullptr;
    scanner.setLocation(start + fence);

    scanner.skipWhitespace();
    if (scanner.atEndOfString()) return nullptr;
    ElementList children;
    std::uint64_t pieceStart = scanner.location();
    for (;;) {
        scanner.skipWhile(
            [](char16_t c) { return c != u'`' && c != u'&' && c != u'<' && c != u'>'; });
        if (scanner.location() > pieceStart)
            children.append(makeTextRun(pieceStart, scanner.location()));
        const char16_t c = scanner.nextCharacter();
        if (scanner.atEndOfLine()) {
            pieceStart = scanner.location();
            scanner.advanceToNextLine();
        } else if (c == u'`') {
            pieceStart = scanner.location();
            std::size_t closing = 0;
            while (closing < fence && scanner.nextCharacter() == u'`' && !scanner.atEndOfLine()) {
                scanner.advance();
                ++closing;
            }
            if (closing == fence) break;
        } else {
            const std::u16string_view value = c == u'>'   ? EscapedGreaterThan
                                              : c == u'<' ? EscapedLessThan
                                                          : EscapedAmpersand;
            children.append(makeEntity(Range{scanner.location(), 1}, value));
            scanner.advance();
            pieceStart = scanner.location();
        }
        if (scanner.atEndOfString()) return nullptr;
    }
    // Trailing whitespace of the code is not part of it.
    if (Element* last = children.last(); last && last->type() == ElementType::None) {
        Range range = last->range();
        while (range.length > 0 && isWhitespace(scanner.string()[range.end() - 1])) --range.length;
        last->setRange(range);
    }
    Element* element =
        makeElement(ElementType::CodeSpan, makeRangeBetween(start, scanner.location()));
    element->setChildren(children);
    return element;
}

Element* SpanParser::parseStrikethrough(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    if (!scanner.matchString(u"~~")) return nullptr;
    if (depth_ >= MaxSpanNesting) return nullptr;
    const Test test{Test::StrikethroughCloser, u'~'};
    if (!closerMayFollow(scanner, test)) return nullptr;
    const ParseMemo::DeferredContent content{scanner.location(),
                                             std::uint32_t(scanner.rangeIndex()),
                                             std::uint16_t(flags()), std::uint16_t(depth_)};

    // What follows the opener depends only on this place, the flags and the
    // depth, so an answer found before is given again. Its element can be
    // handed out again: the attempt that held it before was dropped, as kept
    // elements lie wholly before the scan position.
    const auto key = ParseMemo::SpanState::make(start, NotFound, flags(), depth_);
    auto& known = scanner.memo().strikethroughs;
    if (const ParseMemo::SpanOutcome* entry = known.find(key)) {
        const ParseMemo::SpanOutcome& outcome = *entry;
        if (!outcome.element) return nullptr;
        scanner.moveTo(outcome.rangeIndex, outcome.end);
        setFlags(outcome.flagsAfter);
        return outcome.element;
    }
    bool deferred = false;
    std::optional<ElementList> children = parseWithScanner(scanner, test, &deferred);
    Element* element = nullptr;
    if (children) {
        element =
            makeElement(ElementType::Strikethrough, makeRangeBetween(start, scanner.location()));
        if (deferred)
            scanner.memo().deferredStrikethroughs.assign(element, content);
        else
            element->setChildren(*children);
    }
    known.assign(key, {element, scanner.location(), std::uint32_t(scanner.rangeIndex()), flags()});
    return element;
}

Element* SpanParser::parseEmAndStrong(Scanner& scanner) {
    const char16_t c = scanner.nextCharacter();
    if (c != u'*' && c != u'_') return nullptr;
    if ((extensions_ & ExtensionIntrawordUnderscores) && c == u'_' &&
        isAlphanumeric(scanner.previousCharacter()))
        return nullptr;
    if (scanner.previousCharacter() == c) return nullptr;
    const std::uint64_t start = scanner.location();
    const std::size_t count = scanner.skipWhile([c](char16_t x) { return x == c; });
    if (count > 3) return nullptr;
    const bool opensEm = count == 1 || count == 3;
    const bool opensStrong = count == 2 || count == 3;
    if ((opensEm && !parseEm_) || (opensStrong && !parseStrong_)) return nullptr;
    if (depth_ >= MaxSpanNesting) return nullptr;

    int remaining = static_cast<int>(count);
    const Test test{Test::EmphasisCloser, c, &remaining};
    if (!closerMayFollow(scanner, test)) return nullptr;
    if (opensEm) parseEm_ = false;
    if (opensStrong) parseStrong_ = false;
    std::optional<ElementList> children = parseWithScanner(scanner, test);
    if (opensEm && !(children && remaining == 1)) parseEm_ = true;
    if (opensStrong && !(children && remaining == 2)) parseStrong_ = true;
    if (!children) return nullptr;

    ElementType innerType = ElementType::Em;
    if (count == 2 || (count == 3 && remaining == 1)) innerType = ElementType::Strong;
    Element* inner =
        makeElement(innerType, makeRangeBetween(start + remaining, scanner.location()));
    inner->setChildren(*children);
    if (remaining == 0) {
        if (count < 3) return inner;
        Element* outer =
            makeElement(ElementType::Strong, makeRangeBetween(start, scanner.location()));
        outer->addChild(inner);
        return outer;
    }
    std::optional<ElementList> rest = parseWithScanner(scanner, test);
    parseEm_ = true;
    parseStrong_ = true;
    if (!rest) return nullptr;
    rest->prepend(inner);
    const ElementType outerType =
        innerType == ElementType::Strong ? ElementType::Em : ElementType::Strong;
    Element* outer = makeElement(outerType, makeRangeBetween(start, scanner.location()));
    outer->setChildren(*rest);
    return outer;
}

}  // namespace quippa::markdown
