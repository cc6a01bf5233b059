#include "utf_conversion.h"

#include <cstdint>
#include <cstring>

namespace quippa::markdown {

namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;

bool allASCII(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

}  // namespace

std::u16string decodeUTF8(std::string_view utf8) {
    std::u16string result;
    result.resize(utf8.size());
    char16_t* out = result.data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size && allASCII(bytes + i)) {
            for (int k = 0; k < 8; ++k) *out++ = bytes[i + k];
            i += 8;
            continue;
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, per the UTF-8 table.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        std::uint32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            *out++ = ReplacementCharacter;
            ++i;
            continue;
        }
        std::size_t consumed = 1;
        bool valid = true;
        for (; consumed < length; ++consumed) {
            if (i + consumed >= size) {
                valid = false;
                break;
            }
            const unsigned char next = bytes[i + consumed];
            const unsigned char min = consumed == 1 ? low : 0x80;
            const unsigned char max = consumed == 1 ? high : 0xBF;
            if (next < min || next > max) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        i += consumed;
        if (!valid) {
            *out++ = ReplacementCharacter;
        } else if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(codePoint);
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

void appendUTF16AsUTF8(std::u16string_view utf16, std::string& output) {
    const std::size_t start = output.size();
    output.resize(start + utf16.size() * 3);
    char* out = output.data() + start;
    const std::size_t size = utf16.size();
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t c = utf16[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) {
            if (c < 0xDC00 && i + 1 < size && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
                const std::uint32_t codePoint =
                    0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
                ++i;
                *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
                *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
                continue;
            }
            c = ReplacementCharacter;
        }
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    output.resize(static_cast<std::size_t>(out - output.data()));
}

}  // namespace quippa::markdown
