// Links, images and automatic links of the span parser.
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

#include "span_parser.h"

namespace quippa::markdown {

namespace {

// The two compiled ICU patterns. The first is a leading word followed by "://". The second is a
// whole string shaped as a local part, "@", and a domain that ends in a dot and letters.
struct LinkPatterns {
    std::unique_ptr<icu::RegexPattern> scheme;
    std::unique_ptr<icu::RegexPattern> address;
};

// Compiled once per process; matchers made from them are per call.
const LinkPatterns& linkPatterns() {
    // Built on first use. C++ runs the initialization of a function-local static once, even when
    // several threads reach it together.
    static const LinkPatterns patterns = [] {
        LinkPatterns compiled;
        UParseError parseError;
        UErrorCode status = U_ZERO_ERROR;
        compiled.scheme.reset(
            icu::RegexPattern::compile(icu::UnicodeString(u"^(\\w+)://"), 0, parseError, status));
        // ICU calls do nothing when the status passed in already holds an error, so the status is
        // reset before the second compile.
        status = U_ZERO_ERROR;
        compiled.address.reset(icu::RegexPattern::compile(
            icu::UnicodeString(u"^[-._0-9\\p{L}]+@[-\\p{L}0-9][-.\\p{L}0-9]*\\.\\p{L}+$"),
            UREGEX_CASE_INSENSITIVE, parseError, status));
        return compiled;
    }();
    return patterns;
}

// Whether the pattern finds a match in the text. The answer is false when the pattern is null or
// ICU reports an error.
bool patternMatches(const icu::RegexPattern* pattern, std::u16string_view text) {
    if (!pattern) return false;
    // Aliases the text read-only instead of copying it, so the view must stay valid for as long as
    // the matcher is used.
    const icu::UnicodeString subject(false, text.data(), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    // A matcher holds its own match state, so each call makes a fresh one from the shared pattern.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
    if (U_FAILURE(status)) return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A well-formed URL reference: only characters a URL may hold, valid percent
// escapes, and at most one fragment mark.
bool isWellFormedURL(std::u16string_view text) {
    // Besides these marks, only ASCII letters and digits are accepted. Anything else, including
    // spaces and non-ASCII text, rejects the URL.
    constexpr std::u16string_view Allowed = u"-._~:/?#@!$&'()*+,;=%";
    bool fragment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool alphanumeric =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!alphanumeric && Allowed.find(c) == std::u16string_view::npos) return false;
        // A "%" needs two hex digits after it: "a%2F" passes, while "a%2" and "a%G1" fail.
        if (c == u'%' &&
            (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return false;
        // A second "#" rejects the text: "a#b" passes and "a#b#c" fails.
        if (c == u'#') {
            if (fragment) return false;
            fragment = true;
        }
    }
    return true;
}

// Only `text` is folded, so `lowerCase` must already be lower case: "HTTPS" matches u"https".
bool equalsIgnoringASCIICase(std::u16string_view text, std::u16string_view lowerCase) {
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != lowerCase[i]) return false;
    }
    return true;
}

}  // namespace

// Reads "[", the text and its matching "]", possibly across lines, and leaves the scanner just
// past the "]". The answer is absent when the scan position is not at "[" or the bracket never
// closes. It is empty for "[]".
std::optional<std::vector<Range>> SpanParser::parseLinkTextBody(Scanner& scanner) {
    if (scanner.nextCharacter() != u'[') return std::nullopt;
    const std::uint64_t open = scanner.location();
    const std::size_t openLine = scanner.rangeIndex();
    const std::optional<ScannerPlace> close = linkTextCloser(scanner);
    if (!close) return std::nullopt;

    // The pieces of the text: one per line, without the brackets, empty ones left out.
    std::vector<Range> pieces;
    const auto lines = scanner.lineRanges();
    // Example: "[ab" ending one line and "cd]" starting the next give two pieces. The first runs
    // from after the "[" to the line end, the second from the line start to the "]".
    for (std::size_t line = openLine; line <= close->rangeIndex; ++line) {
        const std::uint64_t from = line == openLine ? open + 1 : lines[line].location;
        const std::uint64_t to = line == close->rangeIndex ? close->location : lines[line].end();
        if (to > from) pieces.push_back(makeRangeBetween(from, to));
    }
    scanner.moveTo(close->rangeIndex, close->location + 1);
    return pieces;
}

// The closing bracket of every "[" met on the way is remembered, so nested and
// unbalanced brackets are each read once.
std::optional<ScannerPlace> SpanParser::linkTextCloser(Scanner& scanner) {
    // Answered from linkTextEnds, keyed by the location of each "[". A miss scans forward once and
    // records an entry for every "[" it passes.
    const std::uint64_t open = scanner.location();
    auto& ends = caches_.of(scanner).linkTextEnds;
    auto known = ends.find(open);
    if (known == ends.end()) {
        // The transaction is not committed, so the scanner returns to the "[" after the
        // look-ahead.
        const ScannerTransaction lookAhead(scanner);
        // A stack of unclosed brackets; each "]" closes the innermost one. Example: in "[a[b]c]"
        // the "]" at 4 closes the "[" at 2 and the "]" at 6 closes the "[" at 0, and both pairs
        // are stored.
        std::vector<ScannerPlace> openBrackets{{scanner.rangeIndex(), open}};
        scanner.advance();
        while (!openBrackets.empty()) {
            // Brackets still open when the text ends are recorded below as never closed.
            if (scanner.atEndOfString()) break;
            if (scanner.atEndOfLine()) scanner.advanceToNextLine();
            scanner.skipToAnyOf<u'[', u']', u'\\'>();
            const char16_t c = scanner.nextCharacter();
            const std::uint64_t at = scanner.location();
            const std::size_t line = scanner.rangeIndex();
            if (scanner.atEndOfLine()) {
                // nothing: the line ended
            } else if (c == u']') {
                ends[openBrackets.back().location] = {true, line, at};
                openBrackets.pop_back();
            } else if (c == u'[') {
                openBrackets.push_back({line, at});
            } else if (c == u'\\') {
                // A backslash and the character after it are skipped together, so an escaped
                // bracket neither opens nor closes.
                scanner.advance();
            }
            scanner.advance();
        }
        // Each unclosed "[" gets an entry marked not found, so a later query at any of them needs
        // no new scan.
        for (const ScannerPlace& bracket : openBrackets)
            ends[bracket.location] = {false, bracket.rangeIndex, 0};
        known = ends.find(open);
    }
    if (!known->second.found) return std::nullopt;
    return ScannerPlace{known->second.rangeIndex, known->second.location};
}

// Reads "[text](target)" or "[text](target "title")". The "(" must come right after the "]", and
// the target must lie on one line. The link's children are not read here; parseLink reads them
// from the inner ranges.
Element* SpanParser::parseInlineLink(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    std::optional<std::vector<Range>> text = parseLinkTextBody(scanner);
    if (!text) return nullptr;
    if (scanner.nextCharacter() != u'(') return nullptr;
    scanner.advance();
    scanner.skipWhitespace();
    const std::uint64_t targetStart = scanner.location();
    // The target ends where the depth of parentheses drops to zero, or at a
    // space or tab; it must end on this line.
    const std::optional<LinkTargetEnd> end = inlineLinkTargetEnd(scanner);
    if (!end) return nullptr;
    const std::uint64_t targetEnd = end->location;
    // After a ")", move past it. After a blank, stay on the blank so the whitespace before a title
    // can be skipped.
    scanner.setLocation(end->atBlank ? end->location : end->location + 1);
    std::optional<std::u16string_view> title;
    if (end->atBlank) {
        // Only the link's own parenthesis may still be open at the blank. For "(a(b c)" the depth
        // is 1 + 1 - 0 = 2, so the attempt fails.
        if (end->depth != 1) return nullptr;
        scanner.skipWhitespace();
        if (scanner.nextCharacter() == u')') {
            scanner.advance();
        } else if (scanner.nextCharacter() == u'"') {
            scanner.advance();
            const std::uint64_t titleStart = scanner.location();
            const std::optional<std::uint64_t> titleEnd = linkTitleCloser(scanner);
            if (!titleEnd) return nullptr;
            // Past the closing quote and the ")" that follows it.
            scanner.setLocation(*titleEnd + 2);
            title = document_->text(makeRangeBetween(titleStart, *titleEnd));
        } else {
            return nullptr;
        }
    }
    std::u16string_view target = document_->text(makeRangeBetween(targetStart, targetEnd));
    // A target written as "<url>" loses its angle brackets.
    if (target.size() >= 2 && target.front() == u'<' && target.back() == u'>')
        target = target.substr(1, target.size() - 2);

    Element* link = makeElement(ElementType::Link, makeRangeBetween(start, scanner.location()));
    link->setInnerRanges(*text);
    link->setHref(stringWithBackslashEscapesRemoved(target));
    if (title) link->setTitle(title);
    return link;
}

// Reads "[text][id]", "[text] [id]", or the collapsed "[text][]", and the id may start on the next
// line. The text must not be empty. The id is not looked up here; the element goes into
// references_ to be resolved later.
Element* SpanParser::parseReferenceLink(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    std::optional<std::vector<Range>> text = parseLinkTextBody(scanner);
    if (!text || text->empty()) return nullptr;
    if (scanner.nextCharacter() == u' ' && !scanner.atEndOfLine())
        scanner.advance();
    else if (scanner.atEndOfLine())
        scanner.advanceToNextLine();
    std::optional<std::vector<Range>> id = parseLinkTextBody(scanner);
    if (!id) return nullptr;
    // An empty second pair means the text itself serves as the id.
    const std::vector<Range>& idRanges = id->empty() ? *text : *id;

    std::u16string_view identifier;
    if (idRanges.size() == 1) {
        identifier = document_->text(idRanges.front());
    } else {
        // An id spread over several lines is joined with one space between its pieces. It is then
        // copied into the document's arena, because the joined string is local.
        std::u16string joined;
        for (const Range& range : idRanges) {
            if (!joined.empty() || &range != &idRanges.front()) joined += u' ';
            joined += document_->text(range);
        }
        identifier = document_->arena().copy(joined);
    }
    Element* link = makeElement(ElementType::Link, makeRangeBetween(start, scanner.location()));
    link->setInnerRanges(*text);
    link->setIdentifier(identifier);
    references_.push_back(link);
    return link;
}

// The inline form and then the reference form, both from the "[" (neither
// reads the start location, so returning to the "[" is all a retry needs).
Element* SpanParser::parseLink(Scanner& scanner) {
    const ScannerPlace bracket{scanner.rangeIndex(), scanner.location()};
    Element* link = parseInlineLink(scanner);
    if (!link) {
        scanner.moveTo(bracket.rangeIndex, bracket.location);
        link = parseReferenceLink(scanner);
    }
    if (!link) return nullptr;
    if (!link->innerRanges().empty()) {
        // Links may not nest: while parseLinks_ is cleared no link is made inside the text, and it
        // is set again once the children are read.
        parseLinks_ = false;
        {
            // The link's text is read by a scanner of its own; what the parsers
            // remember of this scanner waits meanwhile.
            const ScannerCache<SpanCaches>::SetAside outerCaches(caches_);
            const HTMLParser::NestedScanner outerHTMLCaches(htmlParser_);
            // This scanner covers only the text's pieces, so the span loop stops at the end of the
            // text rather than at the "]".
            Scanner textScanner(document_->markdown(), link->innerRanges());
            std::optional<ElementList> children =
                parseWithScanner(textScanner, Test{Test::EndOfString});
            if (children) {
                // Strikethrough content deferred inside the text is filled in before the children
                // are attached.
                completeDeferredContent(textScanner, *children);
                link->setChildren(*children);
            }
        }
        parseLinks_ = true;
    }
    return link;
}

// An image is a link after "!". The same two forms are tried, then the element is retyped and
// widened to cover the "!".
Element* SpanParser::parseImage(Scanner& scanner) {
    if (scanner.nextCharacter() != u'!') return nullptr;
    scanner.advance();
    const ScannerPlace bracket{scanner.rangeIndex(), scanner.location()};
    parseImages_ = false;
    Element* image = parseInlineLink(scanner);
    parseImages_ = true;
    if (!image) {
        scanner.moveTo(bracket.rangeIndex, bracket.location);
        image = parseReferenceLink(scanner);
    }
    if (!image) return nullptr;
    image->setType(ElementType::Image);
    const Range range = image->range();
    // Example: for "![a](b)" at 10, the link spans 11 to 17 and the image spans 10 to 17.
    image->setRange(Range{range.location - 1, range.length + 1});
    const auto ranges = image->innerRanges();
    // The alternative text is the raw text of the pieces joined with no separator, or empty for
    // "![]".
    if (ranges.empty()) {
        image->setStringValue(std::u16string_view(u"", 0));
    } else if (ranges.size() == 1) {
        image->setStringValue(document_->text(ranges.front()));
    } else {
        std::u16string alternative;
        for (const Range& piece : ranges) alternative += document_->text(piece);
        image->setStringValue(document_->arena().copy(alternative));
    }
    return image;
}

// Finds where an inline link target ends, reading each stretch of the line once. The stretch from
// a start to the first blank or line end is stored three ways: the parenthesis depth before each
// unit, which units start a token, and for each token start the next one at a lower depth. Later
// queries from any token start inside that stretch reuse it, because only differences between
// depths matter.
std::optional<SpanParser::LinkTargetEnd> SpanParser::inlineLinkTargetEnd(Scanner& scanner) {
    SpanCaches::LinkTargetStretch& stretch = caches_.of(scanner).linkTarget;
    const std::uint64_t from = scanner.location();
    if (!(stretch.start <= from && from <= stretch.end &&
          stretch.tokenStart[from - stretch.start])) {
        const std::u16string_view text = scanner.string();
        const std::uint64_t lineEnd = scanner.currentLineRange().end();
        stretch.start = from;
        stretch.depth.clear();
        stretch.tokenStart.clear();
        // Depths count from zero at the stretch's start and may go negative.
        std::int32_t depth = 0;
        std::uint64_t at = from;
        while (at < lineEnd && text[at] != u' ' && text[at] != u'\t') {
            // A token: one character, or a backslash and the character it escapes.
            const std::uint64_t next = text[at] == u'\\' ? std::min(at + 2, lineEnd) : at + 1;
            for (std::uint64_t i = at; i < next; ++i) {
                // Both units of an escaped pair get the same depth, and only the first one starts
                // a token. So "\(" and "\)" never change the depth.
                stretch.depth.push_back(depth);  // the depth before the token
                stretch.tokenStart.push_back(i == at);
            }
            if (text[at] == u'(') ++depth;
            if (text[at] == u')') --depth;
            at = next;
        }
        stretch.end = at;
        stretch.endsAtBlank = at < lineEnd;
        // One more entry for the stretch's end, so the end itself can be the next lower position.
        stretch.depth.push_back(depth);
        stretch.tokenStart.push_back(true);
        // For each token start, the next one with a lower depth (a monotonic stack from the right).
        const std::size_t size = stretch.depth.size();
        stretch.nextLower.assign(size, SpanCaches::LinkTargetStretch::None);
        std::vector<std::uint32_t> candidates;
        // Scanning from the right, the stack keeps token starts whose depths rise strictly toward
        // its top. Popping those at a depth at least the current one leaves the nearest strictly
        // lower one on top.
        for (std::size_t i = size; i-- > 0;) {
            if (!stretch.tokenStart[i]) continue;
            while (!candidates.empty() && stretch.depth[candidates.back()] >= stretch.depth[i])
                candidates.pop_back();
            if (!candidates.empty()) stretch.nextLower[i] = candidates.back();
            candidates.push_back(static_cast<std::uint32_t>(i));
        }
    }
    // The token before the first one at a lower depth is the ")" that closes the target.
    const std::uint64_t offset = from - stretch.start;
    // The token just before the first lower one is the ")" that brought the depth below the start.
    // Example: for "a(b))" the depths are 0, 0, 1, 1, 0, and -1 at the end. From "a" the first
    // lower entry is the end, so the target ends at the last ")".
    if (const std::uint32_t lower = stretch.nextLower[offset];
        lower != SpanCaches::LinkTargetStretch::None)
        return LinkTargetEnd{stretch.start + lower - 1, false, 0};
    // With neither a closing ")" nor a blank on the line, there is no target.
    if (!stretch.endsAtBlank) return std::nullopt;
    // Counts the parentheses open at the blank, the link's own included: "url title" gives 1 + 0 -
    // 0 = 1.
    return LinkTargetEnd{stretch.end, true,
                         1 + stretch.depth[stretch.end - stretch.start] - stretch.depth[offset]};
}

// The title ends at the first double quote followed by ")".
std::optional<std::uint64_t> SpanParser::linkTitleCloser(Scanner& scanner) {
    // The result is kept and reused while later queries start inside the searched stretch on the
    // same line.
    ForwardSearch& search = caches_.of(scanner).titleCloser;
    const std::uint64_t from = scanner.location();
    const std::uint64_t lineEnd = scanner.currentLineRange().end();
    if (!search.covers(from) || search.foundRangeIndex != scanner.rangeIndex()) {
        const std::u16string_view text = scanner.string();
        std::uint64_t at = from;
        while (at < lineEnd && !(text[at] == u'"' && at + 1 < lineEnd && text[at + 1] == u')'))
            ++at;
        search = {from, at, scanner.rangeIndex()};
    }
    // found stops at the line end when no quote followed by ")" was seen.
    if (search.found >= lineEnd) return std::nullopt;
    return search.found;
}

// The next ">" on the line, remembered for runs of "<".
std::uint64_t SpanParser::greaterThanOnLine(Scanner& scanner) {
    // Works like linkTitleCloser: a run of "<" on one line shares one scan to the next ">".
    ForwardSearch& search = caches_.of(scanner).greaterThan;
    const std::uint64_t from = scanner.location();
    if (!search.covers(from) || search.foundRangeIndex != scanner.rangeIndex()) {
        const std::u16string_view text = scanner.string();
        const std::uint64_t lineEnd = scanner.currentLineRange().end();
        std::uint64_t at = from;
        while (at < lineEnd && text[at] != u'>') ++at;
        search = {from, at, scanner.rangeIndex()};
    }
    return search.found;
}

// Reads "<content>" on one line and leaves the scanner past the ">". The answer is absent when
// there is no "<" or no ">" later on the line.
std::optional<Range> SpanParser::readAngleBracketContent(Scanner& scanner) {
    if (scanner.nextCharacter() != u'<') return std::nullopt;
    scanner.advance();
    const std::uint64_t contentStart = scanner.location();
    scanner.moveTo(scanner.rangeIndex(), greaterThanOnLine(scanner));
    if (scanner.atEndOfLine()) return std::nullopt;
    const Range content = makeRangeBetween(contentStart, scanner.location());
    scanner.advance();
    return content;
}

// Makes a link from "<...>" when the content starts with a word followed by "://" and every
// character passes isWellFormedURL.
Element* SpanParser::parseAutomaticLink(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    const std::optional<Range> content = readAngleBracketContent(scanner);
    if (!content) return nullptr;
    const std::u16string_view url = document_->text(*content);
    if (!patternMatches(linkPatterns().scheme.get(), url) || !isWellFormedURL(url)) return nullptr;
    Element* link = makeElement(ElementType::Link, makeRangeBetween(start, scanner.location()));
    link->setHref(url);
    std::uint64_t pieceStart = content->location;
    for (std::uint64_t i = content->location; i < content->end(); ++i) {
        if (scanner.string()[i] != u'&') continue;
        if (i > pieceStart) link->addChild(makeTextRun(pieceStart, i));
        link->addChild(makeEntity(Range{i, 1}, u"&amp;"));
        pieceStart = i + 1;
    }
    if (content->end() > pieceStart) link->addChild(makeTextRun(pieceStart, content->end()));
    return link;
}

// Makes a mail link from "<address>" when the whole content has the e-mail shape, with letters
// compared regardless of case.
Element* SpanParser::parseAutomaticEmailLink(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    const std::optional<Range> content = readAngleBracketContent(scanner);
    if (!content) return nullptr;
    const std::u16string_view address = document_->text(*content);
    if (!patternMatches(linkPatterns().address.get(), address)) return nullptr;
    Element* mail = makeElement(ElementType::MailTo, makeRangeBetween(start, scanner.location()));
    mail->setHref(address);
    return mail;
}

// The dispatcher has already read the local part, so the element starts that many units back. The
// character at the scan position is skipped before the domain is read.
Element* SpanParser::parseAutolinkEmailAddress(Scanner& scanner, std::u16string_view local) {
    const std::uint64_t start = scanner.location() - local.size();
    scanner.advance();
    const std::u16string_view domain = scanner.nextWordWithCharactersFromSet(AddressDomainClass);
    std::size_t length = domain.size();
    while (length > 0 && !isAlphanumeric(domain[length - 1])) --length;
    if (length == 0 || domain.substr(0, length).find(u'.') == std::u16string_view::npos)
        return nullptr;
    scanner.setLocation(scanner.location() + length);
    const Range range = makeRangeBetween(start, scanner.location());
    Element* mail = makeElement(ElementType::MailTo, range);
    mail->setHref(document_->text(range));
    return mail;
}

// A bare URL may start only with http, https or ftp, in any ASCII case. The dispatcher has already
// read the scheme word, so the link starts that many units back. The href is the text as written,
// and the link's one child shows that text.
Element* SpanParser::parseAutolinkURL(Scanner& scanner, std::u16string_view scheme) {
    if (!equalsIgnoringASCIICase(scheme, u"https") && !equalsIgnoringASCIICase(scheme, u"http") &&
        !equalsIgnoringASCIICase(scheme, u"ftp"))
        return nullptr;
    const std::uint64_t start = scanner.location() - scheme.size();
    if (!scanner.matchString(u"://")) return nullptr;
    if (!parseAutolinkDomain(scanner)) return nullptr;
    parseAutolinkPath(scanner);
    const Range range = makeRangeBetween(start, scanner.location());
    Element* link = makeElement(ElementType::Link, range);
    link->setHref(document_->text(range));
    link->addChild(makeTextRun(range.location, range.end()));
    return link;
}

Element* SpanParser::parseAutolinkWWWURL(Scanner& scanner) {
    const std::uint64_t start = scanner.location();
    if (!scanner.matchString(u"www.")) return nullptr;
    if (!parseAutolinkDomain(scanner)) return nullptr;
    parseAutolinkPath(scanner);
    const Range range = makeRangeBetween(start, scanner.location());
    Element* link = makeElement(ElementType::Link, range);
    std::u16string href = u"http://";
    href += document_->text(range);
    link->setHref(document_->arena().copy(href));
    link->addChild(makeTextRun(range.location, range.end()));
    return link;
}

// Requires a letter or digit first, then domain characters, a ".", and at least one domain
// character after the dot. False makes the caller's whole attempt fail.
bool SpanParser::parseAutolinkDomain(Scanner& scanner) {
    if (scanner.atEndOfLine() || !isAlphanumeric(scanner.nextCharacter())) return false;
    scanner.skipCharactersFromSet(DomainClass);
    if (scanner.nextCharacter() != u'.') return false;
    scanner.advance();
    return scanner.skipCharactersFromSet(DomainClass) > 0;
}

// Extends the URL over its path on the line. Parentheses must balance, so an unmatched ")" ends
// the path.
void SpanParser::parseAutolinkPath(Scanner& scanner) {
    int depth = 0;
    for (;;) {
        // Runs of path characters are taken whole before any special case is checked.
        if (scanner.skipCharactersFromSet(PathClass) > 0) continue;
        if (scanner.atEndOfLine()) return;
        const char16_t c = scanner.nextCharacter();
        // A backslash is taken, along with an escaped parenthesis after it, which then leaves the
        // depth unchanged.
        if (c == u'\\') {
            scanner.advance();
            if (scanner.nextCharacter() == u'(' || scanner.nextCharacter() == u')')
                scanner.advance();
        } else if (c == u'(') {
            ++depth;
            scanner.advance();
        } else if (c == u')' && depth > 0) {
            --depth;
            scanner.advance();
        } else if (c == u'.') {
            const std::uint64_t after = scanner.location() + 1;
            if (after >= scanner.currentLineRange().end() ||
                !hasClass(scanner.string()[after], PathClass))
                return;
            scanner.advance();
        } else {
            return;
        }
    }
}

// Removes each backslash that stands before a character of EscapableClass; other backslashes stay.
// Text without any backslash is returned as it is; otherwise the result is copied into the
// document's arena.
std::u16string_view SpanParser::stringWithBackslashEscapesRemoved(std::u16string_view text) {
    std::size_t backslash = text.find(u'\\');
    if (backslash == std::u16string_view::npos) return text;
    std::u16string result(text);
    // After an erase, the search resumes past the escaped character, so a backslash that was
    // itself escaped stays in the text.
    while (backslash != std::u16string::npos && backslash + 1 < result.size()) {
        if (hasClass(result[backslash + 1], EscapableClass)) result.erase(backslash, 1);
        backslash = result.find(u'\\', backslash + 1);
    }
    return document_->arena().copy(result);
}

}  // namespace quippa::markdown
