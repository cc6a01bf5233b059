#pragma once

#include <string>
#include <string_view>

#include "extensions.h"

namespace quippa::markdown {

// Entry points: Markdown text in, HTML fragment out. Stateless and thread-safe.
class Markdown {
public:
    static std::u16string HTMLStringWithMarkdown(std::u16string_view markdown,
                                                 Extensions extensions = ExtensionNone);
    // Invalid UTF-8 is decoded with U+FFFD replacement.
    static std::string HTMLStringWithMarkdown(std::string_view utf8Markdown,
                                              Extensions extensions = ExtensionNone);
    // The absent-text case: a null pointer throws std::invalid_argument.
    static std::u16string HTMLStringWithMarkdown(const char16_t* markdown,
                                                 Extensions extensions = ExtensionNone);
    static std::string HTMLStringWithMarkdown(const char* utf8Markdown,
                                              Extensions extensions = ExtensionNone);
};

}  // namespace quippa::markdown
