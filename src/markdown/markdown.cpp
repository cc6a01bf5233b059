#include "markdown.h"

#include <stdexcept>

namespace quippa::markdown {

std::u16string Markdown::HTMLStringWithMarkdown(std::u16string_view markdown,
                                                Extensions extensions) {
    (void)markdown;
    (void)extensions;
    return {};
}

std::string Markdown::HTMLStringWithMarkdown(std::string_view utf8Markdown, Extensions extensions) {
    (void)utf8Markdown;
    (void)extensions;
    return {};
}

std::u16string Markdown::HTMLStringWithMarkdown(const char16_t* markdown, Extensions extensions) {
    if (!markdown)
        throw std::invalid_argument("[Markdown HTMLStringWithMarkdown]: nil argument for markdown");
    return HTMLStringWithMarkdown(std::u16string_view(markdown), extensions);
}

std::string Markdown::HTMLStringWithMarkdown(const char* utf8Markdown, Extensions extensions) {
    if (!utf8Markdown)
        throw std::invalid_argument("[Markdown HTMLStringWithMarkdown]: nil argument for markdown");
    return HTMLStringWithMarkdown(std::string_view(utf8Markdown), extensions);
}

}  // namespace quippa::markdown
