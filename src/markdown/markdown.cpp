/*
 * Turns Markdown into an HTML fragment through four overloads. The UTF-16 and UTF-8 views each
 * parse the text with BlockParser and render the resulting document with HTMLGenerator. The
 * pointer overloads reject null with std::invalid_argument, then wrap the text in a view and
 * forward to the matching view overload. An empty view returns an empty string without parsing.
 */
#include "markdown.h"

#include <stdexcept>

#include "block_parser.h"
#include "html_generator.h"
#include "source_text.h"

namespace quippa::markdown {

namespace {

constexpr const char* MissingTextReason =
    "[Markdown HTMLStringWithMarkdown:extensions:]: nil argument for markdown";

}  // namespace

std::u16string Markdown::HTMLStringWithMarkdown(std::u16string_view markdown,
                                                Extensions extensions) {
    if (markdown.empty()) return {};
    BlockParser parser(extensions);
    // The caller's text outlives the document.
    const std::unique_ptr<Document> document =
        parser.parseSourceText(SourceText::borrowingUTF16(markdown));
    return HTMLGenerator().generateHTML(*document);
}

std::string Markdown::HTMLStringWithMarkdown(std::string_view utf8Markdown, Extensions extensions) {
    if (utf8Markdown.empty()) return {};
    BlockParser parser(extensions);
    const std::unique_ptr<Document> document =
        parser.parseSourceText(SourceText::fromUTF8(utf8Markdown));
    return HTMLGenerator().generateUTF8HTML(*document);
}

std::u16string Markdown::HTMLStringWithMarkdown(const char16_t* markdown, Extensions extensions) {
    // A null pointer is kept apart from an empty string: an empty string goes on through the view
    // overload and yields empty HTML.
    if (!markdown) throw std::invalid_argument(MissingTextReason);
    return HTMLStringWithMarkdown(std::u16string_view(markdown), extensions);
}

std::string Markdown::HTMLStringWithMarkdown(const char* utf8Markdown, Extensions extensions) {
    if (!utf8Markdown) throw std::invalid_argument(MissingTextReason);
    return HTMLStringWithMarkdown(std::string_view(utf8Markdown), extensions);
}

}  // namespace quippa::markdown
