#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "document.h"
#include "range.h"
#include "scanner.h"

namespace quippa::markdown {

// Recognises raw HTML: block tags, inline tags and comments. Each operation is
// an attempt: the caller opens a transaction before it and rolls back when it
// answers no element. On success the element covers the HTML just read.
class HTMLParser {
public:
    Element* parseBlockTagWithScanner(Scanner& scanner, Document& document);
    Element* parseCommentWithScanner(Scanner& scanner, Document& document);
    Element* parseInlineTagWithScanner(Scanner& scanner, Document& document);

private:
    struct StrictBlockResult {
        bool found;
        std::size_t rangeIndex;
        std::uint64_t end;
    };

    bool parseStrictBlockTag(Scanner& scanner, std::size_t depth);
    bool readStrictBlockTag(Scanner& scanner, std::size_t depth);
    bool parseLenientBlockTag(Scanner& scanner);
    bool parseEndTag(std::u16string_view name, Scanner& scanner);
    bool parseComment(Scanner& scanner);
    bool parseInlineTag(Scanner& scanner);
    Range parseName(Scanner& scanner);
    bool parseString(Scanner& scanner);
    bool parseAttributeValue(Scanner& scanner);
    void parseAttributes(Scanner& scanner);
    void resetMemosFor(const Scanner& scanner);

    // What earlier reads of the same scanner found, so that runs of unclosed
    // tags and comments are read once instead of once per opener.
    std::uint64_t memoScannerId_ = 0;
    std::unordered_map<std::uint64_t, StrictBlockResult> strictBlocks_;
    std::uint64_t commentSearchFrom_ = NotFound;
    std::uint64_t commentSearchFound_ = 0;  // location of the "-->" found, or NotFound
    std::uint64_t closerSearchFrom_ = NotFound;
    std::uint64_t closerSearchFound_ = 0;  // location of the ">" found, or NotFound
};

}  // namespace quippa::markdown
