#pragma once

#include <cstdint>
#include <string_view>

#include "document.h"
#include "range.h"
#include "scanner.h"

namespace quippa::markdown {

// Recognises raw HTML: block tags, inline tags and comments. Each operation is
// an attempt: the caller opens a transaction before it and rolls back when it
// answers no element. On success the element covers the HTML just read. Long
// reads are remembered in the scanner's memo, so repeated openers cost little.
class HTMLParser {
public:
    Element* parseBlockTagWithScanner(Scanner& scanner, Document& document);
    Element* parseCommentWithScanner(Scanner& scanner, Document& document);
    Element* parseInlineTagWithScanner(Scanner& scanner, Document& document);

private:
    bool parseStrictBlockTag(Scanner& scanner);
    // "<name attributes>" for one of the block tags.
    bool parseOpeningBlockTag(Scanner& scanner, std::size_t& tag, std::u16string_view& name);
    bool skipCommentOrInlineTag(Scanner& scanner);
    bool parseLenientBlockTag(Scanner& scanner);
    bool parseEndTag(std::u16string_view name, Scanner& scanner);
    bool parseComment(Scanner& scanner);
    bool parseInlineTag(Scanner& scanner);
    Range parseName(Scanner& scanner);
    bool parseString(Scanner& scanner);
    bool parseAttributeValue(Scanner& scanner);
    void parseAttributes(Scanner& scanner);
};

}  // namespace quippa::markdown
