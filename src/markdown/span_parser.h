#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document.h"
#include "extensions.h"
#include "html_parser.h"
#include "scanner.h"

namespace quippa::markdown {

// Turns the text of one block (or one table row) into inline elements by
// backtracking recursive descent: a loop hands each position where a construct
// may start to a dispatcher, whose attempts either return an element or leave
// the scanner where it was.
class SpanParser {
public:
    explicit SpanParser(Extensions extensions);

    Extensions extensions() const { return extensions_; }
    HTMLParser& htmlParser() { return htmlParser_; }
    // The document new elements are made in; set before parsing.
    void setDocument(Document* document) { document_ = document; }
    Element* blockElement() const { return blockElement_; }
    void setBlockElement(Element* element) { blockElement_ = element; }
    bool parseEm() const { return parseEm_; }
    bool parseStrong() const { return parseStrong_; }
    bool parseLinks() const { return parseLinks_; }
    bool parseImages() const { return parseImages_; }
    // How many reference links and images were made (they need resolving).
    std::size_t referenceCount() const { return referenceCount_; }

    // Absent when the block holds no text.
    std::optional<ElementList> parseSpansInBlockElement(Element* block, Scanner& scanner);
    // One cell per column, or absent when the row does not hold that many.
    std::optional<ElementList> parseSpansInTableColumns(std::span<const TableCellAlignment> columns,
                                                        Scanner& scanner);

private:
    // The test a span loop evaluates after each step to find its end.
    struct Test {
        enum Kind : std::uint8_t { EndOfString, TableCellEnd, StrikethroughCloser, EmphasisCloser };
        Kind kind;
        char16_t delimiter = 0;
        int* remaining = nullptr;  // closing characters still expected (emphasis)
    };

    // A strikethrough loop given `deferred` may stop early at a state known to
    // close; it then sets *deferred and answers no children.
    std::optional<ElementList> parseWithScanner(Scanner& scanner, const Test& test,
                                                bool* deferred = nullptr);
    // Reads the children left out of the strikethroughs among the elements
    // (which a parse on this scanner made and keeps), and of their descendants.
    void completeDeferredContent(Scanner& scanner, const ElementList& elements);
    bool testPasses(Scanner& scanner, const Test& test) const;
    // Whether the closing test can pass anywhere after the scan position.
    bool closerMayFollow(Scanner& scanner, const Test& test) const;
    ParseMemo::SpanState loopState(Scanner& scanner, const Test& test);
    void buildLocalRunStarts(Scanner& scanner);
    void rememberFailedStates(Scanner& scanner, std::size_t firstVisited);
    void rememberClosedStates(Scanner& scanner, std::size_t firstVisited,
                              const ParseMemo::SpanEnd& end);
    Element* parseNextElement(Scanner& scanner);
    // parseEm_, parseStrong_, parseLinks_ and parseImages_ as bits, lowest first.
    std::uint32_t flags() const;
    void setFlags(std::uint32_t flags);

    Element* parseBackslash(Scanner& scanner);
    Element* parseAmpersand(Scanner& scanner);
    Element* parseLeftAngleBracket(Scanner& scanner);
    Element* parseLineBreak(Scanner& scanner);
    Element* parseCodeSpan(Scanner& scanner);
    Element* parseStrikethrough(Scanner& scanner);
    Element* parseEmAndStrong(Scanner& scanner);

    // Links, images and automatic links (span_parser_links.cpp).
    std::optional<std::vector<Range>> parseLinkTextBody(Scanner& scanner);
    Element* parseInlineLink(Scanner& scanner);
    Element* parseReferenceLink(Scanner& scanner);
    Element* parseLink(Scanner& scanner);
    Element* parseImage(Scanner& scanner);
    Element* parseAutomaticLink(Scanner& scanner);
    Element* parseAutomaticEmailLink(Scanner& scanner);
    Element* parseAutolinkEmailAddress(Scanner& scanner);
    Element* parseAutolinkURL(Scanner& scanner);
    Element* parseAutolinkWWWURL(Scanner& scanner);
    bool parseAutolinkDomain(Scanner& scanner);
    void parseAutolinkPath(Scanner& scanner);
    std::optional<Range> readAngleBracketContent(Scanner& scanner);
    const ParseMemo::LinkTargetStretch& linkTargetStretch(Scanner& scanner);
    std::u16string_view stringWithBackslashEscapesRemoved(std::u16string_view text);

    Element* makeElement(ElementType type, Range range);
    Element* makeTextRun(std::uint64_t start, std::uint64_t end);
    Element* makeEntity(Range range, std::u16string_view value);
    // Runs an attempt inside its own transaction, kept only when it succeeds.
    template <class Attempt>
    Element* attempt(Scanner& scanner, Attempt attemptMember);

    Extensions extensions_;
    HTMLParser htmlParser_;
    Document* document_ = nullptr;
    Element* blockElement_ = nullptr;
    bool parseEm_ = true;
    bool parseStrong_ = true;
    bool parseLinks_ = true;
    bool parseImages_ = true;
    std::size_t referenceCount_ = 0;
    std::uint32_t depth_ = 0;                          // nested span loops
    std::vector<ParseMemo::SpanState> visitedStates_;  // states of the loops running
    std::vector<Range> linkTextPieces_;
};

}  // namespace quippa::markdown
