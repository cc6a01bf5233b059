/*
 * Converts between UTF-8 and UTF-16, replacing malformed input with U+FFFD in both directions
 * instead of failing. decodeUTF8 copies runs of eight ASCII bytes at once and hands every other
 * lead byte to decodeUTF8Sequence, which yields one or two units and the count of bytes it read.
 * writeUTF16AsUTF8 writes into a buffer with room for three bytes per unit; appendUTF16AsUTF8
 * makes that room and then trims the string to what was written.
 */
#include "utf_conversion.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quippa::markdown {

namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;

// Reads eight bytes through memcpy, so no alignment is needed, and tests all their top bits at
// once. The caller makes sure eight bytes remain.
bool allASCII(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

}  // namespace

std::u16string decodeUTF8(std::string_view utf8) {
    std::u16string result;
    // One unit per byte is the most the output can need. Sequences of 2 or 3 bytes yield one unit,
    // 4-byte ones yield two, and a malformed one yields one for at least one byte.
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
        if (bytes[i] < 0x80) {
            *out++ = bytes[i++];
            continue;
        }
        // The decoder reads at most `size - i` bytes and always at least one, so the loop makes
        // progress.
        const DecodedSequence decoded = decodeUTF8Sequence(bytes + i, size - i);
        for (std::uint8_t k = 0; k < decoded.unitCount; ++k) *out++ = decoded.units[k];
        i += decoded.bytesRead;
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

// Checks each continuation byte as it goes and stops at the first one that does not fit. Example:
// E2 82 AC builds 2, then 0x82, then U+20AC.
DecodedSequence decodeUTF8Sequence(const unsigned char* bytes, std::size_t available) {
    const unsigned char lead = bytes[0];
    // Length and the allowed range of the second byte, per the UTF-8 table.
    std::uint8_t length = 0;
    // Narrowing the second byte's range rejects overlong forms after E0 or F0, surrogates after
    // ED, and values above U+10FFFF after F4.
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
        // Continuation bytes, C0, C1 and F5 to FF cannot start a sequence, so one byte yields one
        // replacement.
        return {{ReplacementCharacter, 0}, 1, 1};
    }
    std::uint8_t consumed = 1;
    for (; consumed < length; ++consumed) {
        if (consumed >= available) break;
        const unsigned char next = bytes[consumed];
        const unsigned char min = consumed == 1 ? low : 0x80;
        const unsigned char max = consumed == 1 ? high : 0xBF;
        if (next < min || next > max) break;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Example: E2 82 followed by 41 gives one replacement for two bytes, and decoding resumes at
    // the 41.
    if (consumed < length) return {{ReplacementCharacter, 0}, 1, consumed};
    if (codePoint < 0x10000) return {{static_cast<char16_t>(codePoint), 0}, 1, consumed};
    codePoint -= 0x10000;
    // Above U+FFFF the result is a surrogate pair. For U+1F600, 0xF600 splits into 0x3D and 0x200,
    // giving D83D DE00.
    return {{static_cast<char16_t>(0xD800 + (codePoint >> 10)),
             static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF))},
            2,
            consumed};
}

// Returns one past the last byte written. A valid surrogate pair takes four bytes, within the six
// its two units allow, and an unpaired surrogate becomes the three bytes of U+FFFD.
char* writeUTF16AsUTF8(std::u16string_view utf16, char* out) {
    const char16_t* in = utf16.data();
    const char16_t* const end = in + utf16.size();
    while (in < end) {
        // Plain ASCII, 8 units at a time.
#if defined(__SSE2__)
        // The whole block is written, but only its ASCII part is kept: the
        // buffer has room for 3 bytes per unit left.
        while (end - in >= 8) {
            __m128i units;
            std::memcpy(&units, in, sizeof units);
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
            const unsigned ascii = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
            const __m128i bytes = _mm_packus_epi16(units, units);
            std::memcpy(out, &bytes, 8);
            // The first clear mask bit marks the first non-ASCII lane. With lanes 0 to 2 ASCII,
            // bits 0 to 5 are set, so ctz(~ascii) is 6 and three bytes are kept.
            const std::size_t kept =
                ascii == 0xFFFF ? 8 : static_cast<std::size_t>(__builtin_ctz(~ascii)) / 2;
            out += kept;
            in += kept;
            if (kept < 8) break;
        }
#else
        constexpr std::uint64_t NonASCII = 0xFF80FF80FF80FF80ull;
        // Takes the low byte of each of four 16-bit lanes, which for an ASCII unit is the whole
        // character.
        const auto pack = [](std::uint64_t w) {
            return (w & 0xFF) | ((w >> 8) & 0xFF00) | ((w >> 16) & 0xFF0000) |
                   ((w >> 24) & 0xFF000000);
        };
        while (end - in >= 8) {
            std::uint64_t low, high;
            std::memcpy(&low, in, sizeof low);
            std::memcpy(&high, in + 4, sizeof high);
            if (((low | high) & NonASCII) != 0) break;
            const std::uint64_t bytes = pack(low) | (pack(high) << 32);
            std::memcpy(out, &bytes, sizeof bytes);
            out += 8;
            in += 8;
        }
#endif
        if (in == end) break;
        // One unit (or surrogate pair), then back to the fast path.
        std::uint32_t c = *in++;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        // A high surrogate followed by a low one is a single code point; any other surrogate falls
        // through as U+FFFD.
        if (c >= 0xD800 && c < 0xE000) {
            if (c < 0xDC00 && in < end && *in >= 0xDC00 && *in < 0xE000) {
                const std::uint32_t codePoint = 0x10000 + ((c - 0xD800) << 10) + (*in++ - 0xDC00);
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
    return out;
}

// Three bytes per unit covers the longest possible output; the string is then cut back to what was
// written.
void appendUTF16AsUTF8(std::u16string_view utf16, std::string& output) {
    const std::size_t start = output.size();
    output.resize(start + utf16.size() * 3);
    char* end = writeUTF16AsUTF8(utf16, output.data() + start);
    output.resize(static_cast<std::size_t>(end - output.data()));
}

}  // namespace quippa::markdown
