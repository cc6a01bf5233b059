// Lists and list items of the block parser.
#include "block_parser.h"

namespace quippa::markdown {

// Returns null without reading anything when the nesting limit is reached or the first line has no
// list marker; otherwise it gathers items until one fails to parse or a horizontal rule comes.
Element* BlockParser::parseList(Scanner& scanner) {
    if (nesting_ >= MaxNesting) return nullptr;
    // The first marker fixes the type for the whole list: after up to 3 spaces, "*", "+" or "-"
    // means bulleted and anything else is tried as a numbered marker, so "- a" followed by "1. b"
    // gives two lists.
    int listType = Numbered;
    const bool startsList = lookAhead(scanner, [&] {
        scanner.skipIndentationUpTo(3);
        const char16_t c = scanner.nextCharacter();
        listType = (c == u'*' || c == u'+' || c == u'-') ? Bulleted : Numbered;
        return parseListMarker(scanner, listType);
    });
    // The probe does not consume the marker, because parseListItem reads it again.
    if (!startsList) return nullptr;

    Element* list =
        makeElement(listType == Bulleted ? ElementType::BulletedList : ElementType::NumberedList);
    while (!scanner.atEndOfString()) {
        // The rule is tested before each item because a rule line such as "* * *" would also start
        // an item; blank lines in front of it are skipped only for the test.
        const bool ruleFollows = lookAhead(scanner, [&] {
            scanner.skipEmptyLines();
            return attempt(scanner, &BlockParser::parseHorizontalRule) != nullptr;
        });
        if (ruleFollows) break;
        // Rolled back when no item follows, so the lines stay for the block after the list.
        ScannerTransaction itemLines(scanner);
        Element* item = parseListItem(scanner, listType);
        itemLines.commit(item != nullptr);
        if (!item) break;
        list->addChild(item);
    }
    list->setRange(rangeFromStart(scanner));
    return list;
}

namespace {

// The next sibling is read before appending because append overwrites the element's sibling links.
void appendAll(ElementList& to, const ElementList& from) {
    Element* element = from.first();
    while (element) {
        Element* next = element->nextSibling();
        to.append(element);
        element = next;
    }
}

// The spaces at the scan position, without moving.
std::size_t leadingSpaces(const Scanner& scanner) {
    // Counts spaces only up to the end of the current line; for "   ```" at the line start it
    // returns 3.
    const std::u16string_view text = scanner.string();
    const std::uint64_t end = scanner.currentLineRange().end();
    std::uint64_t at = scanner.location();
    while (at < end && text[at] == u' ') ++at;
    return at - scanner.location();
}

// Whether the line from the scan position is a closing code fence.
bool closesFence(Scanner& scanner) {
    // Never kept, so the scanner goes back to where it was whatever the result.
    const ScannerTransaction lookAhead(scanner);
    // Exactly three backticks and then only whitespace: a fourth backtick or a language word means
    // the line does not close the fence.
    if (!scanner.matchString(u"```")) return false;
    scanner.skipWhitespace();
    return scanner.atEndOfLine();
}

}  // namespace

Element* BlockParser::parseListItem(Scanner& scanner, int listType) {
    // Blank lines before the marker make the item loose from the start.
    const std::size_t blankBefore = scanner.skipEmptyLines();
    scanner.skipIndentationUpTo(3);
    // Null when no marker of the list's own type follows; the caller then rolls the scanner back.
    if (!parseListMarker(scanner, listType)) return nullptr;
    bool loose = blankBefore > 0;
    scanner.skipWhitespace();
    Element* item = makeElement(ElementType::ListItem);
    // The index in the inner ranges where the lines of the first nested list begin; the lines
    // before it are the item's own lines.
    std::optional<std::size_t> nestedStart;
    // The spaces in front of that nested list's first line, stripped from each later line of the
    // item.
    std::size_t nestedIndent = 0;
    // A code fence is read as it is outside lists: its lines are the item's, whatever
    // they hold, up to the closing fence. Those among the item's own lines are kept
    // apart, so that a tight item's text around them stays spans.
    std::optional<std::size_t> openFenceColumn;
    // Each entry is the half-open index range of one fence's lines among the own lines; end stays
    // 0 while the fence is open.
    std::vector<FencedLines> ownFences;
    const bool fenced = extensions_ & ExtensionFencedCodeBlocks;

    while (!scanner.atEndOfString()) {
        if (openFenceColumn) {
            const std::size_t indentation = leadingSpaces(scanner);
            // A line closes the fence only if it is indented no further than the opening fence;
            // for a fence at column 2, "    ```" is an ordinary line of code.
            const bool closing = indentation <= *openFenceColumn && lookAhead(scanner, [&] {
                                     scanner.setLocation(scanner.location() + indentation);
                                     return closesFence(scanner);
                                 });
            // Past the fence's own indentation; within a nested list, the nested
            // item strips the rest.
            scanner.skipIndentationUpTo(nestedStart ? nestedIndent : *openFenceColumn);
            item->addInnerRange(scanner.currentRange());
            scanner.advanceToNextLine();
            if (closing) {
                // Set after the closing line is added, so that line is inside the range.
                if (!nestedStart) ownFences.back().end = item->innerRanges().size();
                openFenceColumn.reset();
            }
            continue;
        }

        // This line; rolled back when the item ends before it.
        ScannerTransaction line(scanner);
        const std::size_t blank = scanner.skipEmptyLines();
        // A horizontal rule ends the item; rolling back the line leaves any blank lines in front
        // of it to the rule.
        if (lookAhead(scanner, [&] { return attempt(scanner, &BlockParser::parseHorizontalRule); }))
            break;
        const bool siblingFollows = lookAhead(scanner, [&] {
            // A sibling may be indented by at most 1 space; deeper markers are tested below as a
            // nested list.
            scanner.skipIndentationUpTo(1);
            return parseListMarker(scanner, listType);
        });
        if (siblingFollows) {
            if (blank > 0) loose = true;
            break;
        }

        {
            ScannerTransaction indentationOfLine(scanner);  // rolled back unless a list begins
            const std::size_t indentation = scanner.skipIndentationUpTo(4);
            const bool markerFollows = lookAhead(scanner, [&] {
                return parseListMarker(scanner, Bulleted) || parseListMarker(scanner, Numbered);
            });
            // Only the first nested list is recorded; later markers become lines of that nested
            // part. For "  - b" under "- a", the indentation is 2, so nestedIndent becomes 2.
            if (indentation >= 2 && markerFollows && !nestedStart) {
                // An empty range, standing for a blank line, closes the item's own lines, so
                // nestedStart counts it among them.
                item->addInnerRange(Range{scanner.location(), 0});
                nestedStart = item->innerRanges().size();
                item->addInnerRange(scanner.currentRange());
                indentationOfLine.keep();
                line.keep();
                scanner.advanceToNextLine();
                nestedIndent = indentation;
                continue;
            }
        }

        if (fenced) {
            // The column of the line's first non-space character, counted from the line start.
            const std::size_t column =
                scanner.location() + leadingSpaces(scanner) - scanner.currentLineRange().location;
            const bool fenceFollows = lookAhead(scanner, [&] {
                scanner.setLocation(scanner.currentLineRange().location + column);
                return parseCodeFence(scanner, nullptr);
            });
            // Indented less than an item's text, the fence is no longer the item's.
            if (fenceFollows && column < 2) break;
            if (fenceFollows) {
                line.keep();
                if (blank > 0) {
                    item->addInnerRange(Range{scanner.location(), 0});
                    loose = true;
                }
                scanner.skipIndentationUpTo(nestedStart ? nestedIndent : column);
                // Fences inside the nested part are left to the block parse of that part.
                if (!nestedStart) ownFences.push_back({item->innerRanges().size(), 0});
                item->addInnerRange(scanner.currentRange());
                scanner.advanceToNextLine();
                openFenceColumn = column;
                continue;
            }
        }

        if (blank > 0) {
            ScannerTransaction indentation(scanner);
            // The blank lines end the item and stay for the next block.
            if (scanner.skipIndentationUpTo(4) < 4) break;
            indentation.keep();
            line.keep();
            item->addInnerRange(Range{scanner.location(), 0});
            loose = true;
        } else {
            line.keep();
            // A line with no blank before it is a continuation whatever its indentation;
            // nestedIndent is 0 until a nested list starts, so nothing is stripped before that.
            scanner.skipIndentationUpTo(nestedIndent);
        }
        if (nestedStart) {
            item->addInnerRange(scanner.currentRange());
            scanner.advanceToNextLine();
        } else {
            addTextLineToElement(item, scanner);
        }
        const bool quoteFollows = lookAhead(scanner, [&] {
            // A line that starts with ">" ends the item, so the blockquote is parsed as its own
            // block.
            scanner.skipIndentationUpTo(4);
            return scanner.nextCharacter() == u'>';
        });
        if (quoteFollows) break;
    }
    item->setRange(rangeFromStart(scanner));

    const auto ranges = item->innerRanges();
    if (ranges.empty()) return item;
    // Without a nested list every inner range is one of the item's own lines.
    const std::size_t ownLines = nestedStart.value_or(ranges.size());
    // A fence still open at the end takes the rest of the item's own lines.
    if (!ownFences.empty() && ownFences.back().end == 0) ownFences.back().end = ownLines;
    // A loose item's own lines become blocks such as paragraphs; a tight item's lines stay spans
    // except for its fences.
    ElementList children = loose ? parseBlockContent(ranges.first(ownLines))
                                 : tightItemContent(item, ranges.first(ownLines), ownFences);
    // The nested lines are parsed as blocks and follow the item's own content.
    if (nestedStart) appendAll(children, parseBlockContent(ranges.subspan(ownLines)));
    item->setChildren(children);
    return item;
}

ElementList BlockParser::tightItemContent(Element* item, std::span<const Range> ownLines,
                                          std::span<const FencedLines> fences) {
    ElementList children;
    const auto addSpans = [&](std::span<const Range> lines) {
        if (lines.empty()) return;
        Scanner scanner(document_->markdown(), lines);
        // A text run whose spans fail to parse adds no children.
        if (std::optional<ElementList> spans = spanParser_.parseSpansInBlockElement(item, scanner))
            appendAll(children, *spans);
    };
    std::size_t text = 0;
    for (const FencedLines& fence : fences) {
        addSpans(ownLines.subspan(text, fence.first - text));
        appendAll(children,
                  parseBlockContent(ownLines.subspan(fence.first, fence.end - fence.first)));
        text = fence.end;
    }
    addSpans(ownLines.subspan(text));
    return children;
}

}  // namespace quippa::markdown
