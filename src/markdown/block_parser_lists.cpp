// Lists and list items of the block parser.
#include "block_parser.h"

namespace quippa::markdown {

Element* BlockParser::parseList(Scanner& scanner) {
    if (nesting_ >= MaxNesting) return nullptr;
    int listType = Numbered;
    const bool startsList = lookAhead(scanner, [&] {
        scanner.skipIndentationUpTo(3);
        const char16_t c = scanner.nextCharacter();
        listType = (c == u'*' || c == u'+' || c == u'-') ? Bulleted : Numbered;
        return parseListMarker(scanner, listType);
    });
    if (!startsList) return nullptr;

    Element* list =
        makeElement(listType == Bulleted ? ElementType::BulletedList : ElementType::NumberedList);
    while (!scanner.atEndOfString()) {
        const bool ruleFollows = lookAhead(scanner, [&] {
            scanner.skipEmptyLines();
            return attempt(scanner, &BlockParser::parseHorizontalRule) != nullptr;
        });
        if (ruleFollows) break;
        ScannerTransaction itemLines(scanner);
        Element* item = parseListItem(scanner, listType);
        itemLines.commit(item != nullptr);
        if (!item) break;
        list->addChild(item);
    }
    list->setRange(rangeFromStart(scanner));
    return list;
}

Element* BlockParser::parseListItem(Scanner& scanner, int listType) {
    const std::size_t blankBefore = scanner.skipEmptyLines();
    scanner.skipIndentationUpTo(3);
    if (!parseListMarker(scanner, listType)) return nullptr;
    bool loose = blankBefore > 0;
    scanner.skipWhitespace();
    Element* item = makeElement(ElementType::ListItem);
    std::optional<std::size_t> nestedStart;
    std::size_t nestedIndent = 0;

    while (!scanner.atEndOfString()) {
        // This line; rolled back when the item ends before it.
        ScannerTransaction line(scanner);
        const std::size_t blank = scanner.skipEmptyLines();
        if (lookAhead(scanner, [&] { return attempt(scanner, &BlockParser::parseHorizontalRule); }))
            break;
        const bool siblingFollows = lookAhead(scanner, [&] {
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
            if (indentation >= 2 && markerFollows && !nestedStart) {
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
            scanner.skipIndentationUpTo(nestedIndent);
        }
        if (nestedStart) {
            item->addInnerRange(scanner.currentRange());
            scanner.advanceToNextLine();
        } else {
            addTextLineToElement(item, scanner);
        }
        const bool quoteFollows = lookAhead(scanner, [&] {
            scanner.skipIndentationUpTo(4);
            return scanner.nextCharacter() == u'>';
        });
        if (quoteFollows) break;
    }
    item->setRange(rangeFromStart(scanner));

    const auto ranges = item->innerRanges();
    if (ranges.empty()) return item;
    const std::size_t ownLines = nestedStart.value_or(ranges.size());
    ElementList children;
    if (loose) {
        children = parseBlockContent(ranges.first(ownLines));
    } else {
        Scanner own(document_->markdown(), ranges.first(ownLines));
        if (std::optional<ElementList> spans = spanParser_.parseSpansInBlockElement(item, own))
            children = *spans;
    }
    if (nestedStart) {
        const ElementList nested = parseBlockContent(ranges.subspan(ownLines));
        Element* element = nested.first();
        while (element) {
            Element* next = element->nextSibling();
            children.append(element);
            element = next;
        }
    }
    item->setChildren(children);
    return item;
}

}  // namespace quippa::markdown
