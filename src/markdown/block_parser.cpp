/*
 * Parses Markdown text into a Document tree. parseSourceText resets the per-document state and
 * runs the parseElements loop over the text's lines. If the span parser met any reference links or
 * images, it then resolves them against the link definitions. Each loop step calls
 * parseBlockElement, which tries block kinds in a fixed order through attempt, so a failed try
 * leaves the scanner unmoved; the paragraph comes last. Leaf blocks get inline children through
 * addSpanContent, while quotes and lists reparse their inner ranges in a nested loop counted by
 * nesting_. Dropped attempts and look-aheads still make elements, so resolution keeps only
 * elements reachable from the top level.
 */
#include "block_parser.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <functional>

#include "flat_state_table.h"

namespace quippa::markdown {

namespace {

// Lower-cases a label so that definitions and references match. Pure ASCII is handled by the loop.
// At the first unit at or above 0x80, that partly changed copy is dropped and ICU lower-cases the
// whole original text with the root locale. On overflow, ICU reports the length it needs and the
// second call gets exactly that. If ICU still fails, the text comes back unchanged.
std::u16string lowerCase(std::u16string_view text) {
    std::u16string result(text);
    bool ascii = true;
    for (char16_t& c : result) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    if (ascii) return result;
    UErrorCode status = U_ZERO_ERROR;
    std::u16string lowered(text.size() + 8, u'\0');
    int32_t length = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), text.data(),
                                  static_cast<int32_t>(text.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        lowered.resize(length);
        length = u_strToLower(lowered.data(), length, text.data(),
                              static_cast<int32_t>(text.size()), "", &status);
    }
    if (U_FAILURE(status)) return std::u16string(text);
    lowered.resize(length);
    return lowered;
}

}  // namespace

BlockParser::BlockParser(Extensions extensions)
    : extensions_(extensions), spanParser_(extensions) {}

std::unique_ptr<Document> BlockParser::parseMarkdown(std::u16string_view markdown) {
    return parseSourceText(SourceText::fromUTF16(markdown));
}

// One parser reads many texts, so every per-document member is reset here. Otherwise the
// failed-rule memo would hold locations from the previous text, and definitions_ would offer
// elements of an earlier document.
std::unique_ptr<Document> BlockParser::parseSourceText(SourceText source) {
    auto document = std::make_unique<Document>(std::move(source));
    document_ = document.get();
    failedRule_ = {};
    definitions_.clear();
    spanParser_.setDocument(document_);
    Scanner scanner(document->markdown(), document->lines());
    document->setElements(parseElements(scanner));
    // Only reference links and images change in the resolution step.
    if (!spanParser_.references().empty()) updateLinksFromDefinitions(*document);
    return document;
}

// nesting_ is 1 in the document's own loop and higher in the loops of quotes and list items. Only
// the outermost loop records where each block starts.
ElementList BlockParser::parseElements(Scanner& scanner) {
    ElementList elements;
    ++nesting_;
    while (!scanner.atEndOfString()) {
        const std::size_t line = scanner.rangeIndex();
        const std::uint64_t location = scanner.location();
        if (Element* element = parseBlockElement(scanner)) {
            elements.append(element);
            if (nesting_ == 1) document_->addBlockStart(location);
            continue;
        }
        // No attempt answered an element. If skipping whitespace moved the scanner, the line is
        // tried again from its first visible character: " # Title", declined by parseParagraph,
        // becomes a header on the second pass.
        scanner.skipWhitespace();
        if (scanner.atEndOfLine())
            scanner.advanceToNextLine();
        else if (scanner.rangeIndex() == line && scanner.location() == location)
            scanner.advanceToNextLine();  // nothing accepts this line: never loop on it
    }
    --nesting_;
    return elements;
}

namespace {

// The first character of the line after the current one (0 when there is none).
char16_t firstCharacterOfNextLine(const Scanner& scanner, bool skippingWhitespace) {
    const auto lines = scanner.lineRanges();
    if (scanner.rangeIndex() + 1 >= lines.size()) return 0;
    const Range line = lines[scanner.rangeIndex() + 1];
    const std::u16string_view text = scanner.string();
    std::uint64_t at = line.location;
    while (skippingWhitespace && at < line.end() && isWhitespace(text[at])) ++at;
    return at < line.end() ? text[at] : 0;
}

// The first character from the scan position on that is not whitespace (0 at the line end).
char16_t firstNonWhitespaceCharacter(const Scanner& scanner) {
    const std::u16string_view text = scanner.string();
    const std::uint64_t end = scanner.currentLineRange().end();
    std::uint64_t at = scanner.location();
    while (at < end && isWhitespace(text[at])) ++at;
    return at < end ? text[at] : 0;
}

}  // namespace

bool BlockParser::mayBeUnderlined(const Scanner& scanner) {
    const char16_t underline = firstCharacterOfNextLine(scanner, false);
    return underline == u'=' || underline == u'-';
}

// The attempts in their order. Each is tried only where the characters it must
// begin with are present; where they are not it would answer no element anyway.
Element* BlockParser::parseBlockElement(Scanner& scanner) {
    using P = BlockParser;
    // next is the character at the scan position; first is the first character after whitespace.
    // HTML, prefix headers, indented code and fences must begin exactly at the scan position,
    // while quotes, rules, lists and definitions may be indented.
    const char16_t next = scanner.atEndOfLine() ? 0 : scanner.nextCharacter();
    const char16_t first = firstNonWhitespaceCharacter(scanner);
    Element* element = nullptr;
    if (next == u'<') {
        element = attempt(scanner, &P::parseComment);
        if (!element) element = attempt(scanner, &P::parseHTML);
    }
    if (!element && next == u'#') element = attempt(scanner, &P::parsePrefixHeader);
    // This is tried before tables, rules and lists, so "- item" followed by "---" becomes a
    // level-2 header rather than a list.
    if (!element && mayBeUnderlined(scanner)) element = attempt(scanner, &P::parseUnderlinedHeader);
    if (!element && first == u'>') element = attempt(scanner, &P::parseBlockquote);
    if (!element && next == u' ') element = attempt(scanner, &P::parseCodeBlock);
    if (!element && next == u'`' && (extensions_ & ExtensionFencedCodeBlocks))
        element = attempt(scanner, &P::parseFencedCodeBlock);
    if (!element && (extensions_ & ExtensionTables)) {
        const char16_t separator = firstCharacterOfNextLine(scanner, true);
        if (separator == u'|' || separator == u':' || separator == u'-')
            element = attempt(scanner, &P::parseTable);
    }
    if (!element && (first == u'*' || first == u'-' || first == u'_'))
        element = attempt(scanner, &P::parseHorizontalRule);
    if (!element &&
        (first == u'*' || first == u'+' || first == u'-' || hasClass(first, DecimalDigitClass)))
        element = attempt(scanner, &P::parseList);
    if (!element && first == u'[') element = attempt(scanner, &P::parseLinkDefinition);
    if (!element) element = attempt(scanner, &P::parseParagraph);
    return element;
}

Element* BlockParser::parseComment(Scanner& scanner) {
    return htmlParser_.parseCommentWithScanner(scanner, *document_);
}

Element* BlockParser::parseHTML(Scanner& scanner) {
    if (!scanner.atBeginningOfLine()) return nullptr;
    return htmlParser_.parseBlockTagWithScanner(scanner, *document_);
}

void BlockParser::addSpanContent(Element* element, std::span<const Range> ranges) {
    if (ranges.empty()) return;
    Scanner scanner(document_->markdown(), ranges);
    std::optional<ElementList> children = spanParser_.parseSpansInBlockElement(element, scanner);
    if (children) element->setChildren(*children);
}

ElementList BlockParser::parseBlockContent(std::span<const Range> ranges) {
    // A scanner of its own, read in the middle of the one around it: what the
    // HTML parser remembers of that one waits meanwhile.
    const HTMLParser::NestedScanner outerHTMLCaches(htmlParser_);
    Scanner scanner(document_->markdown(), ranges);
    return parseElements(scanner);
}

// "## Title ##" gives level 2 with inner text "Title". "#Title" answers none, because whitespace
// must follow the marks. So does "####### x": counting stops at six and a seventh '#' follows.
// With withContent false, no span children are made; this is for parseParagraph's look-ahead.
Element* BlockParser::readPrefixHeader(Scanner& scanner, bool withContent) {
    if (scanner.nextCharacter() != u'#') return nullptr;
    std::uint64_t level = 0;
    while (level < 6 && scanner.nextCharacter() == u'#' && !scanner.atEndOfLine()) {
        scanner.advance();
        ++level;
    }
    if (scanner.skipWhitespace() == 0) return nullptr;
    Range text = scanner.currentRange();
    const std::u16string_view markdown = document_->markdown();
    while (text.length > 0 && markdown[text.end() - 1] == u'#') --text.length;
    while (text.length > 0 && isWhitespace(markdown[text.end() - 1])) --text.length;
    const std::uint64_t lineEnd = scanner.currentLineRange().end();
    scanner.advanceToNextLine();
    Element* header = makeElement(ElementType::Header);
    header->setLevel(level);
    header->addInnerRange(text);
    header->setRange(makeRangeBetween(scanner.startLocation(), lineEnd));
    if (withContent) addSpanContent(header);
    return header;
}

// The test runs rolled back, but underline is a local, so the character it found outlives the
// rollback. "Title" over "===" gives level 1 and over "---" level 2. "=-=" fails because the run
// stops at '-'. The range covers both lines; the inner range covers only the text.
Element* BlockParser::readUnderlinedHeader(Scanner& scanner, bool withContent) {
    char16_t underline = 0;
    const bool accepted = lookAhead(scanner, [&] {
        scanner.skipWhitespace();
        if (scanner.atEndOfLine()) return false;
        scanner.advanceToNextLine();
        underline = scanner.nextCharacter();
        if (scanner.atEndOfString() || (underline != u'=' && underline != u'-')) return false;
        scanner.skipWhile([underline](char16_t c) { return c == underline; });
        if (!scanner.atEndOfLine()) scanner.skipWhitespace();
        return scanner.atEndOfLine();
    });
    if (!accepted) return nullptr;

    Element* header = makeElement(ElementType::Header);
    header->setLevel(underline == u'=' ? 1 : 2);
    header->addInnerRange(scanner.currentRange());
    scanner.advanceToNextLine();
    scanner.advanceToNextLine();
    header->setRange(rangeFromStart(scanner));
    if (withContent) addSpanContent(header);
    return header;
}

// At most one space is skipped after each rule character. "* * *" and "***" count 3 and make a
// rule. "*  *  *" stops after the first mark, "- -" counts only 2, and "--- x" fails on the text
// after the run.
Element* BlockParser::parseHorizontalRule(Scanner& scanner) {
    scanner.skipWhitespace();
    const char16_t rule = scanner.nextCharacter();
    if (scanner.atEndOfLine() || (rule != u'*' && rule != u'-' && rule != u'_')) return nullptr;
    // From a later character of the same run the reading ends where it did, with fewer characters.
    const std::uint64_t start = scanner.location();
    const std::uint64_t lineEnd = scanner.currentLineRange().end();
    // On "- - - x", the first try records the run from the first '-' up to the 'x'. A later try
    // from the second or third '-' of that line falls inside it and answers none without counting
    // again.
    if (failedRule_.character == rule && failedRule_.lineEnd == lineEnd &&
        failedRule_.start <= start && start < failedRule_.end)
        return nullptr;
    std::size_t count = 0;
    do {
        scanner.advance();
        if (scanner.nextCharacter() == u' ') scanner.advance();
        ++count;
    } while (!scanner.atEndOfLine() && scanner.nextCharacter() == rule);
    const std::uint64_t runEnd = scanner.location();
    if (count >= 3) scanner.skipWhitespace();
    if (count < 3 || !scanner.atEndOfLine()) {
        failedRule_ = {start, runEnd, lineEnd, rule};
        return nullptr;
    }
    Element* element = makeElement(ElementType::HorizontalRule);
    element->setRange(rangeFromStart(scanner));
    return element;
}

// `[Docs]: </docs> "Guide"` gives identifier "Docs", href "/docs" without its angle brackets, and
// title "Guide". Up to 3 spaces may precede the bracket.
Element* BlockParser::parseLinkDefinition(Scanner& scanner) {
    scanner.skipIndentationUpTo(3);
    const std::uint64_t bracket = scanner.location();
    const std::size_t length = scanner.skipNestedBracketsWithDelimiter(u'[');
    // The length counts both brackets, so the identifier is the text between them; 0 means no
    // balanced bracket was found.
    if (length == 0 || scanner.nextCharacter() != u':') return nullptr;
    scanner.advance();
    scanner.skipWhitespace();
    const std::uint64_t urlStart = scanner.location();
    scanner.skipCharactersNotFromSet(WhitespaceClass);
    std::u16string_view url = document_->text(makeRangeBetween(urlStart, scanner.location()));
    if (url.size() >= 2 && url.front() == u'<' && url.back() == u'>')
        url = url.substr(1, url.size() - 2);
    scanner.skipWhitespace();

    std::optional<std::u16string_view> title;
    // The title may stand on the following line. That move is kept only when a title is found;
    // otherwise the scanner returns to the URL line, and the next line is left for the next block.
    ScannerTransaction titleLine(scanner);
    if (scanner.atEndOfLine()) {
        scanner.advanceToNextLine();
        scanner.skipWhitespace();
    }
    const char16_t opener = scanner.nextCharacter();
    if (!scanner.atEndOfLine() && (opener == u'"' || opener == u'\'' || opener == u'(')) {
        scanner.advance();
        const char16_t closer = opener == u'(' ? u')' : opener;
        // The closer must be the line's last character. On `"a" b` the last character is 'b', so
        // there is no title, and the leftover text then rejects the whole definition.
        const std::uint64_t last = scanner.currentLineRange().end() - 1;
        if (!scanner.atEndOfLine() && document_->markdown()[last] == closer) {
            title = document_->text(makeRangeBetween(scanner.location(), last));
            scanner.setLocation(last + 1);
        }
    }
    titleLine.commit(title.has_value());
    scanner.skipWhitespace();
    if (!scanner.atEndOfLine()) return nullptr;

    Element* definition = makeElement(ElementType::Definition);
    // The definition is recorded at once, even if the enclosing attempt or a paragraph's
    // look-ahead later drops this element. updateLinksFromDefinitions keeps only the definitions
    // found in the finished tree.
    definitions_.push_back(definition);
    definition->setIdentifier(document_->text(Range{bracket + 1, length - 2}));
    definition->setHref(url);
    if (title) definition->setTitle(title);
    definition->setRange(rangeFromStart(scanner));
    return definition;
}

// Adds the current line as an inner range. A "<!--" left open on it pulls every following line, up
// to the one holding "-->", into this element as well; an unclosed comment takes the rest of the
// text.
void BlockParser::addTextLineToElement(Element* element, Scanner& scanner) {
    Range line = scanner.currentRange();
    ScannerTransaction commentLines(scanner);
    std::vector<Range> extra;
    while (!scanner.atEndOfLine()) {
        scanner.skipToAnyOf<u'<'>();
        if (scanner.atEndOfLine()) break;
        if (!scanner.matchString(u"<!--")) {
            scanner.advance();
            continue;
        }
        // Inside a comment: every line up to the one that closes it belongs here.
        while (!scanner.atEndOfString()) {
            if (scanner.atEndOfLine()) {
                extra.push_back(line);
                scanner.advanceToNextLine();
                line = scanner.currentRange();
                continue;
            }
            scanner.skipToAnyOf<u'-'>();
            if (scanner.matchString(u"-->")) break;
            scanner.advance();
        }
    }
    // The transaction is kept only when lines were added. Otherwise the scanner returns to where
    // the line was read from and simply moves to the next line.
    commentLines.commit(!extra.empty());
    for (const Range& range : extra) element->addInnerRange(range);
    element->addInnerRange(line);
    scanner.advanceToNextLine();
}

// "12. x" and "- x" match; "1) x", "-x" and a lone "*" do not. On success the scanner stays past
// the marker and its space; on failure it stays where it began.
bool BlockParser::parseListMarker(Scanner& scanner, int listType) {
    ScannerTransaction marker(scanner);
    bool found = false;
    if (listType == Numbered) {
        found = scanner.skipCharactersFromSet(DecimalDigitClass) > 0 && scanner.matchString(u". ");
    } else if (listType == Bulleted) {
        const char16_t c = scanner.nextCharacter();
        found = (c == u'*' || c == u'+' || c == u'-') && !scanner.atEndOfLine();
        if (found) {
            scanner.advance();
            found = scanner.matchString(u" ");
        }
    }
    marker.commit(found);
    return found;
}

// Collects lines until a blank line, which it consumes, or a line that would start another block,
// which it leaves. Such a line is a quote marker, a link definition, either header form, a code
// fence, or a list marker indented by at most 2. With "Para", "Title", "===", the paragraph stops
// before "Title".
Element* BlockParser::parseParagraph(Scanner& scanner) {
    Element* paragraph = makeElement(ElementType::Paragraph);
    const bool fenced = extensions_ & ExtensionFencedCodeBlocks;
    // Past the nesting limit no quote or list opens, so their lines are this text.
    const bool nestingLeft = nesting_ < MaxNesting;
    while (!scanner.atEndOfString()) {
        scanner.skipWhitespace();
        if (scanner.atEndOfLine()) {
            scanner.advanceToNextLine();
            break;
        }
        if (scanner.nextCharacter() == u'>' && nestingLeft) break;
        const char16_t c = scanner.nextCharacter();
        const bool mayStartBlock = c == u'[' || c == u'#' || (fenced && c == u'`') || c == u'*' ||
                                   c == u'+' || c == u'-' || hasClass(c, DecimalDigitClass) ||
                                   mayBeUnderlined(scanner);
        const bool startsBlock =
            mayStartBlock && lookAhead(scanner, [&] {
                return attempt(scanner, &BlockParser::parseLinkDefinition) ||
                       lookAhead(scanner, [&] { return readUnderlinedHeader(scanner, false); }) ||
                       lookAhead(scanner, [&] { return readPrefixHeader(scanner, false); }) ||
                       (fenced &&
                        lookAhead(scanner, [&] { return parseCodeFence(scanner, nullptr); })) ||
                       (nestingLeft && lookAhead(scanner, [&] {
                            scanner.skipIndentationUpTo(2);
                            return parseListMarker(scanner, Bulleted) ||
                                   parseListMarker(scanner, Numbered);
                        }));
            });
        if (startsBlock) break;
        addTextLineToElement(paragraph, scanner);
    }
    paragraph->setRange(rangeFromStart(scanner));
    // With no lines taken, the paragraph is dropped. On " # Title" the first test stops it at
    // once, and parseElements then retries from the '#'.
    if (paragraph->innerRanges().empty()) return nullptr;
    addSpanContent(paragraph);
    return paragraph;
}

namespace {

// A lower-cased label with its hash, as a key of the definitions table.
struct Label {
    std::size_t hash = 0;  // never 0 for a label: 0 marks an empty slot
    std::u16string_view text;

    // The "| 1" makes every hash odd, and so never 0, at the cost of one hash bit.
    static Label of(std::u16string_view text) {
        return {std::hash<std::u16string_view>{}(text) | 1, text};
    }
    bool operator==(const Label& other) const { return hash == other.hash && text == other.text; }
};
struct LabelHash {
    std::size_t operator()(const Label& label) const { return label.hash; }
};

}  // namespace

// The parsers also made elements in attempts they dropped; only those in the
// finished tree count. An element is in it when the chain of its parents ends at
// a top-level element; answers its depth there (0 for top-level), or none.
std::optional<std::size_t> BlockParser::depthInTree(const Element* element,
                                                    const std::vector<bool>& topLevel) {
    // A definition inside a top-level quote has depth 1. One whose chain ends at an element not
    // marked top-level, such as an element from a dropped attempt, gets none.
    std::size_t depth = 0;
    while (element->parent()) {
        element = element->parent();
        ++depth;
    }
    if (!topLevel[element->index()]) return std::nullopt;
    return depth;
}

void BlockParser::updateLinksFromDefinitions(Document& document) {
    std::vector<bool> topLevel(document.elementCount() + 1);
    for (const Element* element : document.elements()) topLevel[element->index()] = true;
    // Of definitions with one label, the last met by a walk through the tree
    // level by level wins: the deepest, and among those of one depth the last
    // in the text, which is the last made.
    std::vector<std::pair<std::size_t, Element*>> found;
    for (Element* definition : definitions_) {
        if (definition->type() != ElementType::Definition || !definition->identifier()) continue;
        if (const auto depth = depthInTree(definition, topLevel))
            found.emplace_back(*depth, definition);
    }
    // The sort is stable, so creation order survives within a depth, and assign overwrites earlier
    // keys. With "[A]: /one" at top level and "[a]: /two" inside a quote, both keys are "a", and
    // references to it get "/two".
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A flat table: documents with many definitions look each label up once, and
    // a node-based map would miss the cache on every one.
    FlatStateTable<Label, Element*, LabelHash> definitions;
    for (const auto& [depth, definition] : found)
        definitions.assign(Label::of(document.arena().copy(lowerCase(*definition->identifier()))),
                           definition);

    std::vector<Element*> references;
    for (Element* element : spanParser_.references()) {
        const ElementType type = element->type();
        if ((type == ElementType::Link || type == ElementType::Image) && element->identifier() &&
            !element->href() && depthInTree(element, topLevel))
            references.push_back(element);
    }
    for (Element* reference : references) {
        const std::u16string label = lowerCase(*reference->identifier());
        Element* const* match = definitions.find(Label::of(label));
        if (!match) {
            // With no matching definition, the reference stops being a link or image: its type
            // becomes None, and its children, href and title are cleared.
            reference->setType(ElementType::None);
            reference->removeAllChildren();
            reference->setHref(std::nullopt);
            reference->setTitle(std::nullopt);
        } else {
            reference->setHref((*match)->href());
            reference->setTitle((*match)->title());
        }
    }
}

}  // namespace quippa::markdown
