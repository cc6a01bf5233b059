#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document.h"
#include "range.h"
#include "scanner.h"
#include "scanner_cache.h"

namespace quippa::markdown {

// Recognises raw HTML: block tags, inline tags and comments. Each operation is
// an attempt: the caller opens a transaction before it and rolls back when it
// answers no element. On success the element covers the HTML just read. Long
// reads are remembered for the scanner being read, so repeated openers cost
// little.
class HTMLParser {
public:
    Element* parseBlockTagWithScanner(Scanner& scanner, Document& document);
    Element* parseCommentWithScanner(Scanner& scanner, Document& document);
    Element* parseInlineTagWithScanner(Scanner& scanner, Document& document);

    // For a reader that uses this parser on a nested scanner in the middle of
    // another: keeps what the parser remembers of the outer one meanwhile.
    class NestedScanner;

private:
    // A strict block read from a "<" (or the rest of a block's content read
    // from there): not yet known, failed, or found to end at a place.
    struct Outcome {
        enum State : std::uint8_t { Unknown, Failed, Found };
        State state = Unknown;
        std::uint32_t rangeIndex = 0;
        std::uint64_t end = 0;
    };
    // What the parser remembers of one scanner's text.
    struct Caches {
        ForwardSearch commentCloser;  // "-->"
        ForwardSearch greaterThan;    // ">", across lines
        // Strict blocks. Each "<" of the lines has a number (lessThanNumbers
        // holds one more than it, per position from lessThanBase); per number,
        // whether a block starting there closes and where it ends; per tag, the
        // reading of a block's content from that "<" on. That reading does not
        // depend on the blocks around it, so blocks nested in one another share
        // it instead of each reading the rest again.
        std::uint64_t lessThanBase = 0;
        std::vector<std::uint32_t> lessThanNumbers;
        std::uint32_t lessThanCount = 0;
        std::vector<Outcome> strictBlocks;
        std::unordered_map<std::uint32_t, std::vector<Outcome>> contentReadings;

        // Numbers every "<" of the scanner's lines, once.
        void numberLessThanSigns(const Scanner& scanner);
        // The number of the "<" at the scan position (after numberLessThanSigns).
        std::uint32_t lessThanNumber(const Scanner& scanner) const {
            return lessThanNumbers[scanner.location() - lessThanBase] - 1;
        }
        // The readings of the contents of strict blocks with the tag, per "<".
        std::vector<Outcome>& contentReadingsOf(std::size_t tag);
    };

    // Where the "-->" stands that closes a comment whose text begins at the
    // scan position; none when the lines hold none from there on.
    std::optional<ScannerPlace> commentCloserFrom(Scanner& scanner);
    // Where the next ">" from the scan position on stands, on this line or a
    // later one; none when there is none.
    std::optional<ScannerPlace> greaterThanFrom(Scanner& scanner);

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

    ScannerCache<Caches> caches_;
};

class HTMLParser::NestedScanner {
public:
    explicit NestedScanner(HTMLParser& parser) : aside_(parser.caches_) {}

private:
    ScannerCache<Caches>::SetAside aside_;
};

}  // namespace quippa::markdown
