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

// The position of the name in BlockTagNames, or BlockTagNames.size() when it is none.
std::size_t blockTagIndex(std::u16string_view word) {
    for (std::size_t i = 0; i < BlockTagNames.size(); ++i)
        if (BlockTagNames[i] == word) return i;
    return BlockTagNames.size();
}

bool isBlockTagName(std::u16string_view word) {
    return blockTagIndex(word) < BlockTagNames.size();
}

// Whether a "<" and a block tag's name stand at the scan position.
bool blockTagNameFollows(Scanner& scanner) {
    if (scanner.nextCharacter() != u'<') return false;
    const ScannerTransaction lookAhead(scanner);
    scanner.advance();
    return isBlockTagName(scanner.nextWord());
}

}  // namespace

void HTMLParser::Caches::numberLessThanSigns(const Scanner& scanner) {
    if (!lessThanNumbers.empty()) return;
    const auto lines = scanner.lineRanges();
    const std::u16string_view text = scanner.string();
    lessThanBase = lines.front().location;
    lessThanNumbers.resize(lines.back().end() - lessThanBase + 1);
    for (const Range& line : lines)
        for (std::uint64_t i = line.location; i < line.end(); ++i)
            if (text[i] == u'<') lessThanNumbers[i - lessThanBase] = ++lessThanCount;
    strictBlocks.resize(lessThanCount);
}

std::vector<HTMLParser::Outcome>& HTMLParser::Caches::contentReadingsOf(std::size_t tag) {
    std::vector<Outcome>& table = contentReadings[std::uint32_t(tag)];
    if (table.empty()) table.resize(lessThanCount);
    return table;
}

namespace {

// Moves to the next "<" of the scanner's lines; false at the end of them.
bool skipToLessThan(Scanner& scanner) {
    for (;;) {
        if (scanner.atEndOfString()) return false;
        scanner.skipToAnyOf<u'<'>();
        if (!scanner.atEndOfLine()) return true;
        if (scanner.atEndOfString()) return false;
        scanner.advanceToNextLine();
    }
}

// Runs an attempt in its own transaction, kept only when it succeeds.
template <class Attempt>
bool attempt(Scanner& scanner, Attempt&& body) {
    ScannerTransaction transaction(scanner);
    const bool found = body();
    transaction.commit(found);
    return found;
}

// The HTML element for what a reading from `start` covered, or null when it failed.
Element* htmlElement(bool found, std::uint64_t start, Scanner& scanner, Document& document) {
    if (!found) return nullptr;
    Element* element = document.makeElement(ElementType::HTML);
    element->setRange(makeRangeBetween(start, scanner.location()));
    return element;
}

}  // namespace

Element* HTMLParser::parseBlockTagWithScanner(Scanner& scanner, Document& document) {
    // Both forms open so; looking first spares the strict one numbering every "<"
    // of the text for a comment or an inline tag at a line start.
    if (!blockTagNameFollows(scanner)) return nullptr;
    const std::uint64_t start = scanner.location();
    const bool found = attempt(scanner, [&] { return parseStrictBlockTag(scanner); }) ||
                       parseLenientBlockTag(scanner);
    return htmlElement(found, start, scanner, document);
}

Element* HTMLParser::parseCommentWithScanner(Scanner& scanner, Document& document) {
    const std::uint64_t start = scanner.location();
    return htmlElement(parseComment(scanner), start, scanner, document);
}

Element* HTMLParser::parseInlineTagWithScanner(Scanner& scanner, Document& document) {
    const std::uint64_t start = scanner.location();
    return htmlElement(parseInlineTag(scanner), start, scanner, document);
}

// A strict block runs from its opening tag to the matching closing tag; inside
// it, other strict blocks, comments and inline tags are skipped whole, and any
// other "<" ends the attempt. Blocks nest as deep as the text does, so the
// reading keeps its own stack of open blocks instead of recursing.
bool HTMLParser::parseStrictBlockTag(Scanner& scanner) {
    if (scanner.nextCharacter() != u'<') return false;
    Caches& caches = caches_.of(scanner);
    caches.numberLessThanSigns(scanner);
    // A strict block whose content is being read.
    struct OpenBlock {
        std::vector<Outcome>* readings;  // of contents of blocks with its tag
        std::u16string_view name;
        std::size_t startRangeIndex;
        std::uint64_t start;      // its "<"
        std::uint32_t number;     // the number of that "<"
        std::size_t firstPassed;  // where its entries start in the list of "<"s passed
    };
    std::vector<OpenBlock> open;
    // The "<"s the open blocks' readings went through, outermost block first:
    // a block only adds to it while it is the innermost one.
    std::vector<std::uint32_t> passed;

    // At a "<": opens a block there, or skips one known to close; on failure
    // the scanner stays at the "<".
    enum class Start { Opened, Skipped, Failed };
    const auto startBlock = [&] {
        const std::uint32_t number = caches.lessThanNumber(scanner);
        const Outcome known = caches.strictBlocks[number];
        if (known.state == Outcome::Found) {
            scanner.moveTo(known.rangeIndex, known.end);
            return Start::Skipped;
        }
        if (known.state == Outcome::Failed) return Start::Failed;
        OpenBlock block{nullptr, {},           scanner.rangeIndex(), scanner.location(),
                        number,  passed.size()};
        std::size_t tag = 0;
        if (parseOpeningBlockTag(scanner, tag, block.name)) {
            block.readings = &caches.contentReadingsOf(tag);
            open.push_back(block);
            return Start::Opened;
        }
        caches.strictBlocks[number] = {Outcome::Failed, 0, 0};
        scanner.moveTo(block.startRangeIndex, block.start);
        return Start::Failed;
    };

    const Start first = startBlock();
    if (first != Start::Opened) return first == Start::Skipped;
    for (;;) {
        // Reads on in the innermost block, from its next "<".
        OpenBlock& block = open.back();
        Outcome::State state = Outcome::Failed;
        if (skipToLessThan(scanner)) {
            const std::uint32_t number = caches.lessThanNumber(scanner);
            if (const Outcome known = (*block.readings)[number]; known.state != Outcome::Unknown) {
                if (known.state == Outcome::Found) scanner.moveTo(known.rangeIndex, known.end);
                state = known.state;
            } else {
                passed.push_back(number);
                if (attempt(scanner, [&] { return parseEndTag(block.name, scanner); })) {
                    state = Outcome::Found;
                } else if (startBlock() != Start::Failed || skipCommentOrInlineTag(scanner)) {
                    continue;
                }
            }
        }
        // The innermost block ends: every "<" its reading passed shares the
        // outcome. A block that failed is read by the one around it as a
        // comment or an inline tag, or that one fails too.
        for (;;) {
            const OpenBlock ended = open.back();
            open.pop_back();
            const Outcome outcome{state, std::uint32_t(scanner.rangeIndex()), scanner.location()};
            for (std::size_t i = ended.firstPassed; i < passed.size(); ++i)
                (*ended.readings)[passed[i]] = outcome;
            passed.resize(ended.firstPassed);
            caches.strictBlocks[ended.number] = outcome;
            if (open.empty()) return state == Outcome::Found;
            if (state == Outcome::Found) break;
            scanner.moveTo(ended.startRangeIndex, ended.start);
            if (skipCommentOrInlineTag(scanner)) break;
        }
    }
}

bool HTMLParser::parseOpeningBlockTag(Scanner& scanner, std::size_t& tag,
                                      std::u16string_view& name) {
    if (scanner.nextCharacter() != u'<') return false;
    scanner.advance();
    name = scanner.nextWord();
    tag = blockTagIndex(name);
    if (tag == BlockTagNames.size()) return false;
    scanner.setLocation(scanner.location() + name.size());
    parseAttributes(scanner);
    scanner.skipWhitespace();
    if (scanner.nextCharacter() != u'>') return false;
    scanner.advance();
    return true;
}

bool HTMLParser::skipCommentOrInlineTag(Scanner& scanner) {
    return attempt(scanner, [&] { return parseComment(scanner); }) ||
           attempt(scanner, [&] { return parseInlineTag(scanner); });
}

bool HTMLParser::parseLenientBlockTag(Scanner& scanner) {
    if (scanner.nextCharacter() != u'<') return false;
    scanner.advance();
    const std::u16string_view name = scanner.nextWord();
    if (!isBlockTagName(name)) return false;
    scanner.setLocation(scanner.location() + name.size());
    const std::optional<ScannerPlace> closer = greaterThanFrom(scanner);
    if (!closer) return false;
    scanner.moveTo(closer->rangeIndex, closer->location);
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
    const std::optional<ScannerPlace> closer = commentCloserFrom(scanner);
    if (!closer) return false;
    scanner.moveTo(closer->rangeIndex, closer->location + 3);
    return true;
}

std::optional<ScannerPlace> HTMLParser::commentCloserFrom(Scanner& scanner) {
    ForwardSearch& search = caches_.of(scanner).commentCloser;
    if (const std::uint64_t from = scanner.location(); !search.covers(from)) {
        const ScannerTransaction lookAhead(scanner);
        search = {from, NotFound, 0};
        while (!scanner.atEndOfString()) {
            if (scanner.atEndOfLine()) {
                scanner.advanceToNextLine();
                continue;
            }
            scanner.skipToAnyOf<u'-'>();
            const std::uint64_t dash = scanner.location();
            if (scanner.matchString(u"-->")) {
                search.found = dash;
                search.foundRangeIndex = scanner.rangeIndex();
                break;
            }
            scanner.advance();
        }
    }
    if (search.found == NotFound) return std::nullopt;
    return ScannerPlace{search.foundRangeIndex, search.found};
}

std::optional<ScannerPlace> HTMLParser::greaterThanFrom(Scanner& scanner) {
    ForwardSearch& search = caches_.of(scanner).greaterThan;
    if (const std::uint64_t from = scanner.location(); !search.covers(from)) {
        const ScannerTransaction lookAhead(scanner);
        search = {from, NotFound, 0};
        for (;;) {
            scanner.skipToAnyOf<u'>'>();
            if (!scanner.atEndOfLine()) {
                search.found = scanner.location();
                search.foundRangeIndex = scanner.rangeIndex();
                break;
            }
            if (scanner.atEndOfString()) break;
            scanner.advanceToNextLine();
        }
    }
    if (search.found == NotFound) return std::nullopt;
    return ScannerPlace{search.foundRangeIndex, search.found};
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
        ScannerTransaction beforeValue(scanner);
        scanner.skipWhitespace();
        if (scanner.nextCharacter() != u'=') continue;  // an attribute without a value
        beforeValue.keep();
        scanner.advance();
        scanner.skipWhitespace();
        if (!parseString(scanner) && !parseAttributeValue(scanner)) return;
    }
}

}  // namespace quippa::markdown
