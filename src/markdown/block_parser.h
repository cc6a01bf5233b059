#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document.h"
#include "extensions.h"
#include "html_parser.h"
#include "scanner.h"
#include "source_text.h"
#include "span_parser.h"

namespace quippa::markdown {

// Turns a Markdown text into a document: expands tabs, splits the text into
// blocks by a chain of attempts, gives leaf blocks their inline elements and
// resolves reference links. Every attempt runs inside a scanner transaction
// opened by its caller and rolled back when it answers no element.
class BlockParser {
public:
    enum ListType { Bulleted = 0, Numbered = 1 };

    explicit BlockParser(Extensions extensions);

    // The document keeps a copy of the text.
    std::unique_ptr<Document> parseMarkdown(std::u16string_view markdown);
    std::unique_ptr<Document> parseSourceText(SourceText source);

private:
    ElementList parseElements(Scanner& scanner);
    Element* parseBlockElement(Scanner& scanner);
    // Runs an attempt inside a transaction, kept only when it answers an element.
    template <class Attempt>
    Element* attempt(Scanner& scanner, Attempt attemptMember) {
        ScannerTransaction transaction(scanner);
        Element* element = (this->*attemptMember)(scanner);
        transaction.commit(element != nullptr);
        return element;
    }
    // Runs a test inside a transaction that is always rolled back.
    template <class Test>
    bool lookAhead(Scanner& scanner, Test test) {
        const ScannerTransaction transaction(scanner);
        return test();
    }

    // Whether the next line could underline the current one as a header.
    static bool mayBeUnderlined(const Scanner& scanner);
    Element* parseHTML(Scanner& scanner);
    Element* parseComment(Scanner& scanner);
    Element* parsePrefixHeader(Scanner& scanner) { return readPrefixHeader(scanner, true); }
    Element* readPrefixHeader(Scanner& scanner, bool withContent);
    Element* parseUnderlinedHeader(Scanner& scanner) { return readUnderlinedHeader(scanner, true); }
    Element* readUnderlinedHeader(Scanner& scanner, bool withContent);
    Element* parseHorizontalRule(Scanner& scanner);
    Element* parseLinkDefinition(Scanner& scanner);
    Element* parseParagraph(Scanner& scanner);
    bool parseListMarker(Scanner& scanner, int listType);
    void addTextLineToElement(Element* element, Scanner& scanner);
    void updateLinksFromDefinitions(Document& document);
    static std::optional<std::size_t> depthInTree(const Element* element,
                                                  const std::vector<bool>& topLevel);

    // Lists and blockquotes (block_parser_lists.cpp, block_parser_blockquote.cpp).
    Element* parseBlockquote(Scanner& scanner);
    Element* parseList(Scanner& scanner);
    Element* parseListItem(Scanner& scanner, int listType);
    // A code fence among a list item's lines: the indexes [first, end) of its inner ranges.
    struct FencedLines {
        std::size_t first = 0;
        std::size_t end = 0;
    };
    // The children of a tight item: spans, and the blocks of its code fences.
    ElementList tightItemContent(Element* item, std::span<const Range> ownLines,
                                 std::span<const FencedLines> fences);

    // Code blocks and tables (block_parser_code.cpp, block_parser_tables.cpp).
    Element* parseCodeBlock(Scanner& scanner);
    Element* parseFencedCodeBlock(Scanner& scanner);
    bool parseCodeFence(Scanner& scanner, std::u16string_view* language);
    ElementList parseCodeLines(Scanner& scanner);
    Element* parseTable(Scanner& scanner);
    std::optional<std::vector<TableCellAlignment>> parseTableHeader(Scanner& scanner);
    Element* parseTableRow(Scanner& scanner, std::span<const TableCellAlignment> columns);

    // Children from the span parser, or from the element loop, over the inner ranges.
    void addSpanContent(Element* element, std::span<const Range> ranges);
    void addSpanContent(Element* element) { addSpanContent(element, element->innerRanges()); }
    ElementList parseBlockContent(std::span<const Range> ranges);
    Element* makeElement(ElementType type) { return document_->makeElement(type); }
    Range rangeFromStart(const Scanner& scanner) const {
        return makeRangeBetween(scanner.startLocation(), scanner.location());
    }

    // Quotes and lists nested deeper than this are read as text (paragraphs of the
    // innermost level), so that no input can exhaust the stack.
    static constexpr std::size_t MaxNesting = 64;

    // The last run of rule characters that made no rule: a rule tried from any
    // of its characters fails too (list markers chained on one line try one at
    // each marker).
    struct FailedRule {
        std::uint64_t start = NotFound;
        std::uint64_t end = 0;
        std::uint64_t lineEnd = 0;
        char16_t character = 0;
    };

    Extensions extensions_;
    HTMLParser htmlParser_;
    SpanParser spanParser_;
    Document* document_ = nullptr;
    std::size_t nesting_ = 0;  // nested element loops (quotes, list items)
    FailedRule failedRule_;
    std::vector<Element*> definitions_;  // every definition made, kept or not
};

}  // namespace quippa::markdown
