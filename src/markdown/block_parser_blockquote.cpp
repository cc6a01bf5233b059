// Blockquotes of the block parser.
#include "block_parser.h"

namespace quippa::markdown {

// At the nesting limit no quote opens, and parseParagraph keeps the '>' line as text. A quote
// opens after up to 3 spaces and a '>', dropping one following space. Its inner ranges, without
// the markers, are parsed as blocks one level deeper.
Element* BlockParser::parseBlockquote(Scanner& scanner) {
    if (nesting_ >= MaxNesting) return nullptr;
    std::size_t indentation = 0;
    while (indentation < 3 && scanner.nextCharacter() == u' ' && !scanner.atEndOfLine()) {
        scanner.advance();
        ++indentation;
    }
    if (scanner.nextCharacter() != u'>' || scanner.atEndOfLine()) return nullptr;
    scanner.advance();
    if (scanner.nextCharacter() == u' ') scanner.advance();

    Element* quote = makeElement(ElementType::Blockquote);
    quote->addInnerRange(scanner.currentRange());
    scanner.advanceToNextLine();
    while (!scanner.atEndOfString()) {
        ScannerTransaction line(scanner);
        scanner.skipWhitespace();
        if (scanner.atEndOfLine()) break;  // a blank line ends the quote (rolled back)
        if (scanner.nextCharacter() == u'>') {
            scanner.advance();
            scanner.skipCharactersFromSet(WhitespaceClass, 1);
        } else if (lookAhead(scanner, [&] {
                       scanner.skipIndentationUpTo(2);
                       return parseListMarker(scanner, Bulleted) ||
                              parseListMarker(scanner, Numbered);
                   })) {
            line.keep();  // a list ends the quote
            break;
        }
        quote->addInnerRange(scanner.currentRange());
        line.keep();
        scanner.advanceToNextLine();
    }
    quote->setRange(rangeFromStart(scanner));
    quote->setChildren(parseBlockContent(quote->innerRanges()));
    return quote;
}

}  // namespace quippa::markdown
