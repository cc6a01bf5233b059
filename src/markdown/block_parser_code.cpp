// Indented and fenced code blocks of the block parser.
#include <algorithm>

#include "block_parser.h"

namespace quippa::markdown {

namespace {

constexpr std::u16string_view EscapedAmpersand = u"&amp;";
constexpr std::u16string_view EscapedLessThan = u"&lt;";
constexpr std::u16string_view EscapedGreaterThan = u"&gt;";

}  // namespace

// A code block needs all 4 units of indentation and a non-blank rest of line. "    a", blank, "
// b", blank, "Text" gives the lines "a", an empty line and "b"; the blank line before "Text" is
// consumed, and "Text" ends the code.
Element* BlockParser::parseCodeBlock(Scanner& scanner) {
    if (scanner.skipIndentationUpTo(4) != 4 || scanner.atEndOfLine()) return nullptr;
    // A line of nothing but spaces is blank, not code: it would make an empty code box.
    const Range rest = scanner.currentRange();
    const std::u16string_view text = document_->text(rest);
    if (std::all_of(text.begin(), text.end(), isWhitespace)) return nullptr;
    Element* code = makeElement(ElementType::CodeBlock);
    code->addInnerRange(scanner.currentRange());
    scanner.advanceToNextLine();
    while (!scanner.atEndOfString()) {
        // Each blank line becomes a zero-length range, which parseCodeLines turns into a line
        // break. Blank lines at the end are removed below.
        const std::size_t emptyLines = scanner.skipEmptyLines();
        for (std::size_t i = 0; i < emptyLines; ++i)
            code->addInnerRange(Range{scanner.location(), 0});
        ScannerTransaction indentation(scanner);
        if (scanner.skipIndentationUpTo(4) < 4) break;  // rolled back: the code ends
        indentation.keep();
        code->addInnerRange(scanner.currentRange());
        scanner.advanceToNextLine();
    }
    // Blank lines after the code are consumed but are not part of it.
    while (!code->innerRanges().empty() && code->innerRanges().back().length == 0)
        code->removeLastInnerRange();
    const auto ranges = code->innerRanges();
    if (!ranges.empty()) {
        Range last = ranges.back();
        const std::u16string_view markdown = document_->markdown();
        while (last.length > 0 && isWhitespace(markdown[last.end() - 1])) --last.length;
        code->removeLastInnerRange();
        code->addInnerRange(last);
    }
    code->setRange(rangeFromStart(scanner));
    if (!code->innerRanges().empty()) {
        Scanner lines(document_->markdown(), code->innerRanges());
        code->setChildren(parseCodeLines(lines));
    }
    return code;
}

// Accepts "```", an optional language word from CodeLanguageClass and nothing else but whitespace.
// "```js" yields "js", and "```js x" is no fence. A null language serves parseParagraph's
// look-ahead.
bool BlockParser::parseCodeFence(Scanner& scanner, std::u16string_view* language) {
    if (!scanner.matchString(u"```")) return false;
    scanner.skipWhitespace();
    const std::u16string_view word = scanner.nextWordWithCharactersFromSet(CodeLanguageClass);
    scanner.setLocation(scanner.location() + word.size());
    scanner.skipWhitespace();
    if (!scanner.atEndOfLine()) return false;
    if (language) *language = word;
    return true;
}

Element* BlockParser::parseFencedCodeBlock(Scanner& scanner) {
    std::u16string_view language;
    if (!parseCodeFence(scanner, &language)) return nullptr;
    scanner.advanceToNextLine();
    Element* code = makeElement(ElementType::CodeBlock);
    if (!language.empty()) code->setLanguage(language);
    // The closing fence must start the line and hold only "```" plus whitespace. An unclosed fence
    // takes every remaining line. The advance after the loop steps past the closing line.
    while (!scanner.atEndOfString()) {
        ScannerTransaction fence(scanner);
        bool closing = scanner.matchString(u"```");
        if (closing) {
            scanner.skipWhitespace();
            closing = scanner.atEndOfLine();
        }
        fence.commit(closing);
        if (closing) break;
        code->addInnerRange(scanner.currentRange());
        scanner.advanceToNextLine();
    }
    scanner.advanceToNextLine();
    if (!code->innerRanges().empty()) {
        Scanner lines(document_->markdown(), code->innerRanges());
        code->setChildren(parseCodeLines(lines));
    }
    return code;
}

// Splits each line into plain-text runs, one-character Entity elements carrying the escaped form
// of '&', '<' or '>', and a zero-length None element at the next line's start after every line.
// "a<b" gives text "a", the entity "&lt;", text "b" and a line break.
ElementList BlockParser::parseCodeLines(Scanner& scanner) {
    ElementList elements;
    while (!scanner.atEndOfString()) {
        const std::uint64_t start = scanner.location();
        if (scanner.skipToAnyOf<u'&', u'<', u'>'>() > 0) {
            Element* text = makeElement(ElementType::None);
            text->setRange(makeRangeBetween(start, scanner.location()));
            elements.append(text);
        }
        if (!scanner.atEndOfLine()) {
            const char16_t c = scanner.nextCharacter();
            Element* entity = makeElement(ElementType::Entity);
            entity->setRange(Range{scanner.location(), 1});
            entity->setStringValue(c == u'&'   ? EscapedAmpersand
                                   : c == u'<' ? EscapedLessThan
                                               : EscapedGreaterThan);
            elements.append(entity);
            scanner.advance();
        }
        if (scanner.atEndOfLine()) {
            scanner.advanceToNextLine();
            Element* lineEnd = makeElement(ElementType::None);
            lineEnd->setRange(Range{scanner.location(), 0});
            elements.append(lineEnd);
        }
    }
    return elements;
}

}  // namespace quippa::markdown
