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
#include "scanner_cache.h"
#include "span_caches.h"

namespace quippa::markdown {

// Turns the text of one block (or one table row) into inline elements by
// backtracking recursive descent: a loop hands each position where a construct
// may start to a dispatcher, whose attempts either return an element or leave
// the scanner where it was.
class SpanParser {
public:
    explicit SpanParser(Extensions extensions);

    // The document new elements are made in; set before parsing.
    void setDocument(Document* document) {
        document_ = document;
        references_.clear();
        lineBreakText_ = nullptr;
    }
    bool parseEm() const { return parseEm_; }
    bool parseStrong() const { return parseStrong_; }
    bool parseLinks() const { return parseLinks_; }
    bool parseImages() const { return parseImages_; }
    // The reference links and images made, kept or not (they need resolving).
    const std::vector<Element*>& references() const { return references_; }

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
    SpanState loopState(Scanner& scanner, const Test& test);
    void rememberFailedStates(Scanner& scanner, std::size_t firstVisited);
    void rememberClosedStates(Scanner& scanner, std::size_t firstVisited,
                              const SpanCaches::SpanEnd& end);
    Element* parseNextElement(Scanner& scanner);
    // Moves on to the next place where a construct may start or a closing test pass.
    void skipToPossibleSpanStart(Scanner& scanner);
    void skipToPossibleCellSpanStart(Scanner& scanner);
    std::uint64_t lineBreakStart(const Scanner& scanner);
    // parseEm_, parseStrong_, parseLinks_ and parseImages_ as bits, lowest first.
    std::uint32_t flags() const;
    void setFlags(std::uint32_t flags);

    // Queries about the scanner's text, answered from caches_, so that a run of
    // openers reads each stretch of it once.

    // Whether the closing test can pass anywhere after the scan position.
    bool closerMayFollow(Scanner& scanner, const Test& test);
    // The length of the opener of a code span at `start` (the rest of the
    // backtick run there) when a later run of the lines is at least as long,
    // else 0: no code span can close.
    std::uint64_t codeSpanFenceAt(Scanner& scanner, std::uint64_t start);
    // Where the "]" stands that closes the link text whose "[" is at the scan
    // position; none when the brackets do not balance.
    std::optional<ScannerPlace> linkTextCloser(Scanner& scanner);
    // How the target of an inline link that begins at the scan position ends;
    // none when the line ends first.
    struct LinkTargetEnd {
        std::uint64_t location;  // its closing ")", or the space or tab after it
        bool atBlank;            // ended by a space or tab
        int depth;               // at a blank: the parentheses open, the link's own included
    };
    std::optional<LinkTargetEnd> inlineLinkTargetEnd(Scanner& scanner);
    // Where the double quote stands that is followed by ")" on the line, from
    // the scan position on; none when there is none.
    std::optional<std::uint64_t> linkTitleCloser(Scanner& scanner);
    // Where the next ">" on the line stands, from the scan position on (the
    // line end when there is none).
    std::uint64_t greaterThanOnLine(Scanner& scanner);
    // Where the run of spaces from the scan position ends on the line.
    std::uint64_t spaceRunEnd(Scanner& scanner);
    // Where the run of e-mail local-part characters that ends at `location` begins.
    std::uint64_t localPartStart(Scanner& scanner, std::uint64_t location);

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
    // The bare address and URL begin before the character they are tried at:
    // the dispatcher reads that part (`local`, `scheme`) before the attempt.
    Element* parseAutolinkEmailAddress(Scanner& scanner, std::u16string_view local);
    Element* parseAutolinkURL(Scanner& scanner, std::u16string_view scheme);
    Element* parseAutolinkWWWURL(Scanner& scanner);
    bool parseAutolinkDomain(Scanner& scanner);
    void parseAutolinkPath(Scanner& scanner);
    std::optional<Range> readAngleBracketContent(Scanner& scanner);
    std::u16string_view stringWithBackslashEscapesRemoved(std::u16string_view text);

    Element* makeElement(ElementType type, Range range) {
        Element* element = document_->makeElement(type);
        element->setRange(range);
        return element;
    }
    Element* makeTextRun(std::uint64_t start, std::uint64_t end);
    Element* makeEntity(Range range, std::u16string_view value);
    // Runs an attempt inside its own transaction, kept only when it succeeds.
    // Out of line on purpose: inlined into the dispatcher, the copy of the scan
    // position into the transaction made the compiler read the position with
    // one wide load at the dispatcher's entry, which waits on every step for
    // the position the loop has just written (no store forwarding): 40% slower
    // on long runs of plain text and openers.
    template <class Attempt>
    [[gnu::noinline]] Element* attempt(Scanner& scanner, Attempt&& body) {
        ScannerTransaction transaction(scanner);
        Element* element = body();
        transaction.commit(element != nullptr);
        return element;
    }
    Element* attempt(Scanner& scanner, Element* (SpanParser::*member)(Scanner&)) {
        return attempt(scanner, [&] { return (this->*member)(scanner); });
    }

    Extensions extensions_;
    HTMLParser htmlParser_;
    ScannerCache<SpanCaches> caches_;
    Document* document_ = nullptr;
    Element* blockElement_ = nullptr;
    bool parseEm_ = true;
    bool parseStrong_ = true;
    bool parseLinks_ = true;
    bool parseImages_ = true;
    std::vector<Element*> references_;
    std::uint32_t depth_ = 0;               // nested span loops
    std::vector<SpanState> visitedStates_;  // states of the loops running
    // lineBreakStart's last answer and the line it was for.
    const char16_t* lineBreakText_ = nullptr;
    Range lineBreakLine_{NotFound, 0};
    std::uint64_t lineBreakStart_ = 0;
};

}  // namespace quippa::markdown
