#include "html_parser.h"

#include <array>
#include <vector>

namespace quippa::markdown {

namespace {

constexpr std::array<std::u16string_view, 22> BlockTagNames = {
    u"p",          u"div",      u"h1",     u"h2",   u"h3",  u"h4",  u"h5",     u"h6",
    u"blockquote", u"pre",      u"table",  u"dl",   u"ol",  u"ul",  u"script", u"noscript",
    u"form",       u"fieldset", u"iframe", u"math", u"ins", u"del",
};

// Deeper nesting of strict blocks is not followed, so no input can exhaust the stack.
constexpr std::size_t MaxStrictNesting = 500;

// The position of the name in BlockTagNames, or BlockTagNames.size() when it is none.
std::size_t blockTagIndex(std::u16string_view word) {
    for (std::size_t i = 0; i < BlockTagNames.size(); ++i)
        if (BlockTagNames[i] == word) return i;
    return BlockTagNames.size();
}

bool isBlockTagName(std::u16string_view word) {
    return blockTagIndex(word) < BlockTagNames.size();
}

// The table of strict block contents for a depth and tag.
std::vector<ParseMemo::BlockContentOutcome>& contentTable(Scanner& scanner, std::size_t depth,
                                                          std::size_t tag) {
    static_assert(MaxStrictNesting < (1u << 26) && BlockTagNames.size() < 32);
    ParseMemo& memo = scanner.memo();
    if (memo.lessThanNumbers.empty()) {
        const auto lines = scanner.lineRanges();
        const std::u16string_view text = scanner.string();
        memo.lessThanBase = lines.front().location;
        memo.lessThanNumbers.resize(lines.back().end() - memo.lessThanBase + 1);
        for (const Range& line : lines)
            for (std::uint64_t i = line.location; i < line.end(); ++i)
                if (text[i] == u'<')
                    memo.lessThanNumbers[i - memo.lessThanBase] = ++memo.lessThanCount;
    }
    auto& table = memo.strictBlockContents[std::uint32_t(depth << 5 | tag)];
    if (table.empty()) table.resize(memo.lessThanCount);
    return table;
}

// Runs an attempt in its own transaction, kept only when it succeeds.
template <class Attempt>
bool attempt(Scanner& scanner, Attempt&& body) {
    scanner.beginTransaction();
    const bool found = body();
    scanner.commitTransaction(found);
    return found;
}

}  // namespace

Element* HTMLParser::parseBlockTagWithScanner(Scanner& scanner, Document& document) {
    const std::uint64_t start = scanner.location();
    bool found = attempt(scanner, [&] { return parseStrictBlockTag(scanner, 0); });
    if (!found) found = parseLenientBlockTag(scanner);
    if (!found) return nullptr;
    Element* element = document.makeElement(ElementType::HTML);
    element->setRange(makeRangeBetween(start, scanner.location()));
    return element;
}

Element* HTMLParser::parseCommentWithScanner(Scanner& scanner, Document& document) {
    const std::uint64_t start = scanner.location();
    if (!parseComment(scanner)) return nullptr;
    Element* element = document.makeElement(ElementType::HTML);
    element->setRange(makeRangeBetween(start, scanner.location()));
    return element;
}

Element* HTMLParser::parseInlineTagWithScanner(Scanner& scanner, Document& document) {
    const std::uint64_t start = scanner.location();
    if (!parseInlineTag(scanner)) return nullptr;
    Element* element = document.makeElement(ElementType::HTML);
    element->setRange(makeRangeBetween(start, scanner.location()));
    return element;
}

bool HTMLParser::parseStrictBlockTag(Scanner& scanner, std::size_t depth) {
    const std::uint64_t start = scanner.location();
    auto& known = scanner.memo().strictBlocks;
    if (auto entry = known.find(start); entry != known.end()) {
        if (!entry->second.found) return false;
        scanner.moveTo(entry->second.rangeIndex, entry->second.end);
        return true;
    }
    if (depth > MaxStrictNesting) {
        ++depthLimitHits_;
        return false;
    }
    const std::size_t hitsBefore = depthLimitHits_;
    const bool found = readStrictBlockTag(scanner, depth);
    // An outcome cut short by the nesting limit holds only at this depth.
    if (hitsBefore == depthLimitHits_)
        scanner.memo().strictBlocks[start] = {found, scanner.rangeIndex(), scanner.location()};
    return found;
}

bool HTMLParser::readStrictBlockTag(Scanner& scanner, std::size_t depth) {
    if (scanner.nextCharacter() != u'<') return false;
    scanner.advance();
    const std::u16string_view name = scanner.nextWord();
    const std::size_t tag = blockTagIndex(name);
    if (tag == BlockTagNames.size()) return false;
    scanner.setLocation(scanner.location() + name.size());
    parseAttributes(scanner);
    scanner.skipWhitespace();
    if (scanner.nextCharacter() != u'>') return false;
    scanner.advance();

    // From each "<" on, the reading goes the same way whichever block reached
    // it at this depth, so every "<" passed gets the outcome at the end.
    struct Visit {
        std::uint32_t number;
        std::size_t limitHits;
    };
    std::vector<Visit> visits;
    auto& known = contentTable(scanner, depth, tag);
    const ParseMemo& memo = scanner.memo();
    const auto finish = [&](bool found) {
        using Outcome = ParseMemo::BlockContentOutcome;
        for (const Visit& visit : visits)
            known[visit.number] = {found ? Outcome::Found : Outcome::Failed,
                                   visit.limitHits != depthLimitHits_,
                                   std::uint32_t(scanner.rangeIndex()), scanner.location()};
        return found;
    };
    for (;;) {
        if (scanner.atEndOfString()) return finish(false);
        scanner.skipWhile([](char16_t c) { return c != u'<'; });
        if (scanner.atEndOfLine()) {
            if (scanner.atEndOfString()) return finish(false);
            scanner.advanceToNextLine();
            continue;
        }
        const std::uint32_t number =
            memo.lessThanNumbers[scanner.location() - memo.lessThanBase] - 1;
        if (const ParseMemo::BlockContentOutcome entry = known[number];
            entry.state != ParseMemo::BlockContentOutcome::Unknown) {
            if (entry.metNestingLimit) ++depthLimitHits_;
            const bool found = entry.state == ParseMemo::BlockContentOutcome::Found;
            if (found) scanner.moveTo(entry.rangeIndex, entry.end);
            return finish(found);
        }
        visits.push_back({number, depthLimitHits_});
        if (attempt(scanner, [&] { return parseEndTag(name, scanner); })) return finish(true);
        if (attempt(scanner, [&] { return parseStrictBlockTag(scanner, depth + 1); })) continue;
        if (attempt(scanner, [&] { return parseComment(scanner); })) continue;
        if (attempt(scanner, [&] { return parseInlineTag(scanner); })) continue;
        return finish(false);
    }
}

bool HTMLParser::parseLenientBlockTag(Scanner& scanner) {
    if (scanner.nextCharacter() != u'<') return false;
    scanner.advance();
    const std::u16string_view name = scanner.nextWord();
    if (!isBlockTagName(name)) return false;
    scanner.setLocation(scanner.location() + name.size());
    const std::uint64_t from = scanner.location();
    ParseMemo::ForwardSearch& closer = scanner.memo().tagCloser;
    if (closer.covers(from)) {
        if (closer.found == NotFound) return false;
        scanner.moveTo(closer.foundRangeIndex, closer.found);
    } else {
        closer.from = from;
        for (;;) {
            scanner.skipWhile([](char16_t c) { return c != u'>'; });
            if (!scanner.atEndOfLine()) break;
            if (scanner.atEndOfString()) {
                closer.found = NotFound;
                return false;
            }
            scanner.advanceToNextLine();
        }
        closer.found = scanner.location();
        closer.foundRangeIndex = scanner.rangeIndex();
    }
    do {
        scanner.advanceToNextLine();
    } while (!scanner.atEndOfString() &&
             !(scanner.atBeginningOfLine() && scanner.currentLineRange().length == 0));
    return true;
}

bool HTMLParser::parseEndTag(std::u16string_view name, Scanner& scanner) {
    if (!scanner.matchString(u"</")) return false;
    scanner.skipWhitespace();
    if (!scanner.matchString(name)) return false;
    scanner.skipWhitespace();
    if (scanner.nextCharacter() != u'>') return false;
    scanner.advance();
    return true;
}

bool HTMLParser::parseComment(Scanner& scanner) {
    if (!scanner.matchString(u"<!--")) return false;
    if (scanner.atEndOfString()) return false;
    const std::uint64_t from = scanner.location();
    // A search from an earlier position that found nothing before its result
    // answers for every position up to that result.
    ParseMemo::ForwardSearch& end = scanner.memo().commentEnd;
    if (end.covers(from)) {
        if (end.found == NotFound) return false;
        scanner.moveTo(end.foundRangeIndex, end.found + 3);
        return true;
    }
    end.from = from;
    while (!scanner.atEndOfString()) {
        if (scanner.atEndOfLine()) {
            scanner.advanceToNextLine();
            continue;
        }
        scanner.skipWhile([](char16_t c) { return c != u'-'; });
        const std::uint64_t dash = scanner.location();
        if (scanner.matchString(u"-->")) {
            end.found = dash;
            end.foundRangeIndex = scanner.rangeIndex();
            return true;
        }
        scanner.advance();
    }
    end.found = NotFound;
    return false;
}

bool HTMLParser::parseInlineTag(Scanner& scanner) {
    if (scanner.nextCharacter() != u'<') return false;
    scanner.advance();
    if (scanner.nextCharacter() == u'/') scanner.advance();
    if (parseName(scanner).length == 0) return false;
    parseAttributes(scanner);
    scanner.skipWhitespace();
    if (scanner.nextCharacter() == u'/') scanner.advance();
    if (scanner.nextCharacter() != u'>') return false;
    scanner.advance();
    return true;
}

Range HTMLParser::parseName(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    return {start, scanner.skipCharactersFromSet(HTMLNameClass)};
}

bool HTMLParser::parseString(Scanner& scanner) {
    const char16_t quote = scanner.nextCharacter();
    if (quote != u'\'' && quote != u'"') return false;
    scanner.advance();
    for (;;) {
        scanner.skipWhile([quote](char16_t c) { return c != quote; });
        if (!scanner.atEndOfLine()) break;
        if (scanner.atEndOfString()) return false;
        scanner.advanceToNextLine();
    }
    scanner.advance();
    return true;
}

bool HTMLParser::parseAttributeValue(Scanner& scanner) {
    return scanner.skipCharactersFromSet(HTMLUnquotedValueClass) > 0;
}

void HTMLParser::parseAttributes(Scanner& scanner) {
    for (;;) {
        if (scanner.skipWhitespaceAndNewlines() == 0) return;
        if (parseName(scanner).length == 0) return;
        scanner.beginTransaction();
        scanner.skipWhitespace();
        if (scanner.nextCharacter() != u'=') {
            scanner.commitTransaction(false);
            continue;
        }
        scanner.commitTransaction(true);
        scanner.advance();
        scanner.skipWhitespace();
        if (!parseString(scanner) && !parseAttributeValue(scanner)) return;
    }
}

}  // namespace quippa::markdown
