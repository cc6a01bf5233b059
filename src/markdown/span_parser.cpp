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

Element* SpanParser::makeTextRun(std::uint64_t start, std::uint64_t end) {
    return makeElement(ElementType::None, makeRangeBetween(start, end));
}

Element* SpanParser::makeEntity(Range range, std::u16string_view value) {
    Element* element = makeElement(ElementType::Entity, range);
    element->setStringValue(value);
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
bool SpanParser::closerMayFollow(Scanner& scanner, const Test& test) {
    SpanCaches& caches = caches_.of(scanner);
    if (!caches.closersKnown) {
        caches.closersKnown = true;
        const std::u16string_view text = scanner.string();
        const bool intraword = extensions_ & ExtensionIntrawordUnderscores;
        const char16_t* const characters = text.data();
        for (const Range& line : scanner.lineRanges()) {
            for (std::uint64_t q = line.location + 1; q < line.end(); ++q) {
                q = static_cast<std::uint64_t>(
                    findAnyOf<u'~', u'*', u'_'>(characters + q, characters + line.end()) -
                    characters);
                if (q == line.end()) break;
                const char16_t c = text[q];
                if (isWhitespace(text[q - 1])) continue;
                if (c == u'~') {
                    if (q + 1 < line.end() && text[q + 1] == u'~') caches.closerLimits[0] = q + 1;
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
                    caches.closerLimits[closerIndex(c, remaining)] = q + 1;
                }
            }
        }
    }
    const int remaining = test.remaining ? *test.remaining : 1;
    return caches.closerLimits[closerIndex(test.delimiter, remaining)] > scanner.location();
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
SpanState SpanParser::loopState(Scanner& scanner, const Test& test) {
    std::uint32_t code = test.kind;
    code |= std::uint32_t(test.remaining ? *test.remaining : 0) << 2;
    code |= flags() << 4;
    code |= delimiterCode(test.delimiter) << 8;
    const std::uint64_t location = scanner.location();
    std::uint64_t lookbackLimit = NotFound;
    const std::u16string_view text = scanner.string();
    if (parseLinks_ && (extensions_ & ExtensionAutolinks) && location < text.size()) {
        const char16_t c = text[location];
        if (hasClass(c, AddressLocalClass) || c == u'@' || c == u':')
            lookbackLimit = std::max({scanner.startLocation(), scanner.currentLineRange().location,
                                      localPartStart(scanner, location)});
    }
    return SpanState::make(location, lookbackLimit, code, depth_);
}

std::uint64_t SpanParser::localPartStart(Scanner& scanner, std::uint64_t location) {
    SpanCaches& caches = caches_.of(scanner);
    if (caches.localRunStarts.empty()) {
        const auto lines = scanner.lineRanges();
        const std::uint64_t base = lines.front().location;
        const std::uint64_t end = lines.back().end();
        const std::u16string_view text = scanner.string();
        caches.localRunBase = base;
        caches.localRunStarts.resize(end - base + 1);
        std::uint64_t runStart = base;
        for (std::uint64_t i = base; i <= end; ++i) {
            caches.localRunStarts[i - base] = runStart;
            if (i < text.size() && !hasClass(text[i], AddressLocalClass)) runStart = i + 1;
        }
    }
    return caches.localRunStarts[location - caches.localRunBase];
}

void SpanParser::rememberFailedStates(Scanner& scanner, std::size_t firstVisited) {
    SpanCaches& caches = caches_.of(scanner);
    for (std::size_t i = firstVisited; i < visitedStates_.size(); ++i)
        caches.failedStates.insertIfAbsent(visitedStates_[i], {});
}

void SpanParser::rememberClosedStates(Scanner& scanner, std::size_t firstVisited,
                                      const SpanCaches::SpanEnd& end) {
    SpanCaches& caches = caches_.of(scanner);
    for (std::size_t i = firstVisited; i < visitedStates_.size(); ++i)
        caches.closedStrikethroughStates.insertIfAbsent(visitedStates_[i], end);
}

void SpanParser::completeDeferredContent(Scanner& scanner, const ElementList& elements) {
    const SpanCaches* caches = caches_.find(scanner);
    if (!caches || caches->deferredStrikethroughs.empty()) return;
    const std::size_t rangeIndex = scanner.rangeIndex();
    const std::uint64_t location = scanner.location();
    const std::uint32_t savedFlags = flags();
    const std::uint32_t savedDepth = depth_;
    std::vector<Element*> pending(elements.begin(), elements.end());
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        auto& deferred = caches_.of(scanner).deferredStrikethroughs;
        if (const SpanCaches::DeferredContent* found = deferred.find(element->index())) {
            const SpanCaches::DeferredContent content = *found;
            deferred.erase(element->index());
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
    if (scanner.atEndOfString()) return std::nullopt;
    // The loop's transaction begins where the pending text run begins: each
    // element or line end ends the run and begins the transaction again.
    ScannerTransaction run(scanner);
    // Loops that look for a closing delimiter may fail after reading to the end;
    // their states are remembered so that later loops stop where one failed.
    const bool remembersStates =
        test.kind == Test::EmphasisCloser || test.kind == Test::StrikethroughCloser;
    const std::size_t firstVisited = visitedStates_.size();
    ++depth_;
    ElementList result;
    // How the loop ended: it failed, its test passed, or it reached a state
    // known to close (a strikethrough that leaves its children for later).
    enum class End { Failed, Closed, KnownToClose };
    End end = End::Failed;
    SpanCaches::SpanEnd knownEnd;
    for (;;) {
        if (Element* element = parseNextElement(scanner)) {
            const std::uint64_t location = element->range().location;
            if (scanner.startLocation() != location)
                result.append(makeTextRun(scanner.startLocation(), location));
            result.append(element);
            run.keepAndBeginAgain();
        } else if (scanner.atEndOfLine()) {
            const std::uint64_t location = scanner.location();
            if (scanner.startLocation() != location)
                result.append(makeTextRun(scanner.startLocation(), location));
            if ((extensions_ & ExtensionLineBreaks) && blockElement_ &&
                blockElement_->type() == ElementType::Paragraph)
                result.append(makeElement(ElementType::LineBreak, Range{location, 1}));
            result.append(makeEntity(Range{location, 1}, LineFeed));
            scanner.advanceToNextLine();
            run.keepAndBeginAgain();
        } else if (test.kind == Test::TableCellEnd) {
            skipToPossibleCellSpanStart(scanner);
        } else {
            skipToPossibleSpanStart(scanner);
        }

        if (remembersStates) {
            const SpanState state = loopState(scanner, test);
            const SpanCaches& caches = caches_.of(scanner);
            if (!caches.failedStates.empty() && caches.failedStates.contains(state)) {
                end = End::Failed;
                break;
            }
            if (deferred && !caches.closedStrikethroughStates.empty()) {
                if (const SpanCaches::SpanEnd* closed =
                        caches.closedStrikethroughStates.find(state)) {
                    knownEnd = *closed;
                    end = End::KnownToClose;
                    break;
                }
            }
            visitedStates_.push_back(state);
        }
        if (test.kind == Test::EndOfString) {
            // This test moves nothing, so it needs no probe transaction.
            if (!scanner.atEndOfString()) continue;
            if (scanner.startLocation() != scanner.location())
                result.append(makeTextRun(scanner.startLocation(), scanner.location()));
            end = End::Closed;
            break;
        }
        ScannerTransaction probe(scanner);
        const std::uint64_t probeLocation = scanner.location();
        if (testPasses(scanner, test)) {
            probe.keep();
            if (scanner.startLocation() != probeLocation)
                result.append(makeTextRun(scanner.startLocation(), probeLocation));
            end = End::Closed;
            break;
        }
        probe.rollBack();
        if (scanner.atEndOfString()) {
            end = End::Failed;
            break;
        }
    }

    // The one way out: what the loop's states tell later loops, then the depth
    // and the transaction.
    switch (end) {
        case End::Failed:
            if (remembersStates) rememberFailedStates(scanner, firstVisited);
            break;
        case End::Closed:
            if (test.kind == Test::StrikethroughCloser)
                rememberClosedStates(
                    scanner, firstVisited,
                    {scanner.location(), std::uint32_t(scanner.rangeIndex()), flags()});
            break;
        case End::KnownToClose:
            rememberClosedStates(scanner, firstVisited, knownEnd);
            scanner.moveTo(knownEnd.rangeIndex, knownEnd.end);
            setFlags(knownEnd.flagsAfter);
            *deferred = true;
            result = ElementList{};
            break;
    }
    visitedStates_.resize(firstVisited);
    --depth_;
    run.commit(end != End::Failed);
    if (end == End::Failed) return std::nullopt;
    return result;
}

// Stops nowhere the dispatcher would find nothing and no closing test could pass
// (those pass only at "~", "*" and "_", at the end of a line or of the string):
// not at plain text, nor at a "|", a "w" that does not begin "www.", a ":" that
// does not begin "://", or a space but the first of two or more that end the
// line (a line break; where one fails, on the last line, the rest fail alike).
// Where it stops depends only on the text, so loops that meet share their
// remembered states as before.
void SpanParser::skipToPossibleSpanStart(Scanner& scanner) {
    const std::u16string_view text = scanner.string();
    const char16_t* const characters = text.data();
    const std::uint64_t lineEnd = scanner.currentLineRange().end();
    const std::uint64_t lineBreak = lineBreakStart(scanner);
    const CharacterClassSet* const classes = characterClassTable();
    std::uint64_t at = scanner.location();
    // The character the loop stands on began nothing.
    if (at < lineEnd && isSpanStartCharacter(characters[at])) ++at;
    if (at > lineBreak) at = lineEnd;
    while (at < lineBreak) {
        // Plain text, 4 characters at a time.
        while (lineBreak - at >= 4 && ((classes[characters[at]] | classes[characters[at + 1]] |
                                        classes[characters[at + 2]] | classes[characters[at + 3]]) &
                                       SpanStopClass) == 0)
            at += 4;
        if (at == lineBreak) break;
        const char16_t c = characters[at];
        if ((classes[c] & SpanStopClass) == 0 ||
            (c == u'w' && !(lineEnd - at >= 4 && text.substr(at, 4) == u"www.")) ||
            (c == u':' && !(lineEnd - at >= 3 && text.substr(at, 3) == u"://"))) {
            ++at;
            continue;
        }
        break;
    }
    scanner.moveTo(scanner.rangeIndex(), at);
}

// In a table cell every space is a stop (the cell's text ends before the
// spaces in front of its bar), but where the first of a run of spaces passes
// no test and starts nothing, the others of the run do neither.
void SpanParser::skipToPossibleCellSpanStart(Scanner& scanner) {
    if (scanner.nextCharacter() == u' ' && !scanner.atEndOfLine()) {
        scanner.skipWhile([](char16_t c) { return c == u' '; });
        return;
    }
    if (scanner.skipCharactersNotFromSet(SpanStartClass) == 0) scanner.advance();
}

// Where the spaces that end the scanner's line begin when there are two or
// more of them, else the line end; remembered per line.
std::uint64_t SpanParser::lineBreakStart(const Scanner& scanner) {
    const Range line = scanner.currentLineRange();
    if (line != lineBreakLine_ || lineBreakText_ != scanner.string().data()) {
        const std::u16string_view text = scanner.string();
        std::uint64_t start = line.end();
        while (start > line.location && text[start - 1] == u' ') --start;
        lineBreakText_ = text.data();
        lineBreakLine_ = line;
        lineBreakStart_ = line.end() - start >= 2 ? start : line.end();
    }
    return lineBreakStart_;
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
        case u'@':
            // The address needs a local part right before the at sign, within
            // the pending text run.
            if (autolinks) {
                const std::u16string_view local =
                    scanner.previousWordWithCharactersFromSet(AddressLocalClass);
                if (!local.empty())
                    element =
                        attempt(scanner, [&] { return parseAutolinkEmailAddress(scanner, local); });
            }
            break;
        case u':':
            if (autolinks && followedBy(u"://")) {
                const std::u16string_view scheme = scanner.previousWord();
                element = attempt(scanner, [&] { return parseAutolinkURL(scanner, scheme); });
            }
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
            const std::uint64_t end = spaceRunEnd(scanner);
            const bool lastLine = scanner.rangeIndex() + 1 == scanner.lineRanges().size();
            if (end == lineEnd && end - at >= 2 && !lastLine)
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
            if (!element)
                element = attempt(scanner, [&] {
                    return htmlParser_.parseInlineTagWithScanner(scanner, *document_);
                });
            if (!element)
                element = attempt(scanner, [&] {
                    return htmlParser_.parseCommentWithScanner(scanner, *document_);
                });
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
    bool isReference = false;
    {
        const ScannerTransaction lookAhead(scanner);
        if (scanner.nextCharacter() == u'#') scanner.advance();
        scanner.skipCharactersFromSet(AlphanumericClass);
        isReference = scanner.nextCharacter() == u';';
    }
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

// The loop asks at every space of a run that does not end the line.
std::uint64_t SpanParser::spaceRunEnd(Scanner& scanner) {
    ForwardSearch& search = caches_.of(scanner).spaceRunEnd;
    const std::uint64_t from = scanner.location();
    if (!search.covers(from) || search.foundRangeIndex != scanner.rangeIndex()) {
        const std::u16string_view text = scanner.string();
        const std::uint64_t lineEnd = scanner.currentLineRange().end();
        std::uint64_t at = from;
        while (at < lineEnd && text[at] == u' ') ++at;
        search = {from, at, scanner.rangeIndex()};
    }
    return search.found;
}

Element* SpanParser::parseCodeSpan(Scanner& scanner) {
    if (scanner.nextCharacter() != u'`') return nullptr;
    const std::uint64_t start = scanner.location();

    const std::uint64_t fence = codeSpanFenceAt(scanner, start);
    if (fence == 0) return nullptr;
    scanner.setLocation(start + fence);

    scanner.skipWhitespace();
    if (scanner.atEndOfString()) return nullptr;
    ElementList children;
    std::uint64_t pieceStart = scanner.location();
    for (;;) {
        scanner.skipToAnyOf<u'`', u'&', u'<', u'>'>();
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

// The span is closed only by a later run of backticks at least as long as the
// opening one; the runs are listed once, so an opener that cannot close costs
// no reading.
std::uint64_t SpanParser::codeSpanFenceAt(Scanner& scanner, std::uint64_t start) {
    SpanCaches& caches = caches_.of(scanner);
    std::vector<SpanCaches::BacktickRun>& runs = caches.backtickRuns;
    if (!caches.backtickRunsKnown) {
        caches.backtickRunsKnown = true;
        const std::u16string_view text = scanner.string();
        const char16_t* const characters = text.data();
        for (const Range& line : scanner.lineRanges()) {
            for (std::uint64_t i = line.location; i < line.end();) {
                i = static_cast<std::uint64_t>(
                    findAnyOf<u'`'>(characters + i, characters + line.end()) - characters);
                if (i == line.end()) break;
                std::uint64_t end = i;
                while (end < line.end() && text[end] == u'`') ++end;
                runs.push_back({i, end - i, 0});
                i = end;
            }
        }
        std::uint64_t longest = 0;
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            run->longestFromHere = longest = std::max(longest, run->length);
    }
    const auto later =
        std::upper_bound(runs.begin(), runs.end(), start,
                         [](std::uint64_t location, const SpanCaches::BacktickRun& run) {
                             return location < run.location;
                         });
    // The opening run is the one holding the start (the opener may begin inside it).
    if (later == runs.begin()) return 0;
    const SpanCaches::BacktickRun& opening = *(later - 1);
    const std::uint64_t fence = opening.location + opening.length - start;
    if (later == runs.end() || later->longestFromHere < fence) return 0;
    return fence;
}

Element* SpanParser::parseStrikethrough(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    if (!scanner.matchString(u"~~")) return nullptr;
    if (depth_ >= MaxSpanNesting) return nullptr;
    const Test test{Test::StrikethroughCloser, u'~'};
    if (!closerMayFollow(scanner, test)) return nullptr;
    const SpanCaches::DeferredContent content{scanner.location(),
                                              std::uint32_t(scanner.rangeIndex()),
                                              std::uint16_t(flags()), std::uint16_t(depth_)};

    // What follows the opener depends only on this place, the flags and the
    // depth, so an answer found before is given again: a new element over the
    // same text, whose children are read once it is known to be kept, as are
    // those of a loop that stopped at a state known to close.
    const auto key = SpanState::make(start, NotFound, flags(), depth_);
    if (const SpanCaches::StrikethroughOutcome* known =
            caches_.of(scanner).strikethroughs.find(key)) {
        if (!known->closes) return nullptr;
        scanner.moveTo(known->rangeIndex, known->end);
        setFlags(known->flagsAfter);
        Element* element =
            makeElement(ElementType::Strikethrough, makeRangeBetween(start, scanner.location()));
        caches_.of(scanner).deferredStrikethroughs.assign(element->index(), content);
        return element;
    }
    bool deferred = false;
    std::optional<ElementList> children = parseWithScanner(scanner, test, &deferred);
    Element* element = nullptr;
    if (children) {
        element =
            makeElement(ElementType::Strikethrough, makeRangeBetween(start, scanner.location()));
        if (deferred)
            caches_.of(scanner).deferredStrikethroughs.assign(element->index(), content);
        else
            element->setChildren(*children);
    }
    caches_.of(scanner).strikethroughs.assign(
        key, {scanner.location(), std::uint32_t(scanner.rangeIndex()), std::uint16_t(flags()),
              children.has_value()});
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
