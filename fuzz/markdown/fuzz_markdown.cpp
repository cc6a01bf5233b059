// libFuzzer target over both conversion entries with every extension combination.
// Input layout: two bytes of extension bits (little-endian; bits we do not define are kept,
// since the engine must ignore them), then the Markdown text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "markdown/markdown.h"

namespace {

using quippa::markdown::Extensions;
using quippa::markdown::Markdown;

// Strict UTF-8 decoding; nothing for ill-formed input (the entries then disagree by design:
// the UTF-8 entry substitutes U+FFFD).
std::optional<std::u16string> utf16FromValidUtf8(std::string_view text) {
    std::u16string result;
    for (std::size_t index = 0; index < text.size();) {
        const auto lead = static_cast<unsigned char>(text[index]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4, code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (index + length > text.size()) return std::nullopt;
        for (std::size_t next = 1; next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[index + next]);
            if ((byte & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (byte & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            return std::nullopt;
        }
        if (code >= 0x10000) {
            result += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            result += static_cast<char16_t>(code);
        }
        index += length;
    }
    return result;
}

// The engine's output holds only whole surrogate pairs when its input did.
std::string utf8FromUtf16(std::u16string_view text) {
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        char32_t code = text[index];
        if (code >= 0xD800 && code < 0xDC00 && index + 1 < text.size() &&
            text[index + 1] >= 0xDC00 && text[index + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++index] - 0xDC00);
        }
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Extensions extensions = data[0] | (static_cast<Extensions>(data[1]) << 8);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    const std::string html = Markdown::HTMLStringWithMarkdown(text, extensions);

    // Both entries must agree on well-formed text. E-mail links are encoded at random, so
    // texts with an at sign are only converted, not compared.
    if (const auto utf16 = utf16FromValidUtf8(text)) {
        const std::u16string_view markdown = *utf16;
        const std::u16string html16 = Markdown::HTMLStringWithMarkdown(markdown, extensions);
        if (text.find('@') == std::string_view::npos && utf8FromUtf16(html16) != html) {
            std::fprintf(stderr, "UTF-8 and UTF-16 entries disagree\nUTF-8:  %s\nUTF-16: %s\n",
                         html.c_str(), utf8FromUtf16(html16).c_str());
            std::abort();
        }
        return 0;
    }

    // Not UTF-8: read the text as raw UTF-16 code units instead, lone surrogates included.
    std::u16string units((size - 2) / 2, u'\0');
    for (std::size_t index = 0; index < units.size(); ++index) {
        units[index] = static_cast<char16_t>(data[2 + 2 * index] | (data[3 + 2 * index] << 8));
    }
    const std::u16string_view markdown = units;
    Markdown::HTMLStringWithMarkdown(markdown, extensions);
    return 0;
}
