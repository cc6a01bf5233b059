#include "source_text.h"

#include <cstdint>
#include <cstring>

#include "utf_conversion.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quippa::markdown {

namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;
constexpr std::size_t TabWidth = 4;

// Whether any of the 8 bytes is at or above 0x80 or below 0x0E (the control
// characters that need a look: NUL, tab, LF, CR).
bool needsCareBytes(std::uint64_t word) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t High = 0x8080808080808080ull;
    return ((word & High) | ((word - Ones * 0x0E) & ~word & High)) != 0;
}

// The same for 4 UTF-16 units: any below 0x0E.
bool needsCareUnits(std::uint64_t word) {
    constexpr std::uint64_t Ones = 0x0001000100010001ull;
    constexpr std::uint64_t High = 0x8000800080008000ull;
    return ((word - Ones * 0x0E) & ~word & High) != 0;
}

// Appends units to a buffer sized for the common case (no tab), growing it
// only when tabs need room; records lines and columns as it goes.
class Builder {
public:
    Builder(std::unique_ptr<char16_t[]>& storage, std::vector<Range>& lines, std::size_t expected)
        : storage_(storage), lines_(lines), capacity_(expected) {
        storage_ = std::make_unique_for_overwrite<char16_t[]>(capacity_);
        out_ = storage_.get();
        lines_.reserve(expected / 40 + 1);
    }

    // Room for `units` more units beyond the `pending` still to come.
    void reserve(std::size_t units, std::size_t pending) {
        const std::size_t used = size();
        if (used + units + pending <= capacity_) return;
        capacity_ = used + units + pending + capacity_ / 8 + 16;
        auto grown = std::make_unique_for_overwrite<char16_t[]>(capacity_);
        std::memcpy(grown.get(), storage_.get(), used * sizeof(char16_t));
        storage_ = std::move(grown);
        out_ = storage_.get() + used;
    }

    void put(char16_t unit) {
        *out_++ = unit;
        ++column_;
    }
    void putASCII(const unsigned char* bytes) {
        for (int k = 0; k < 8; ++k) out_[k] = bytes[k];
        out_ += 8;
        column_ += 8;
    }
#if defined(__SSE2__)
    // Writes the 16 bytes as units and keeps the first `kept`; there must be
    // room for all 16.
    void putASCII16(__m128i bytes, std::size_t kept) {
        const __m128i low = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
        const __m128i high = _mm_unpackhi_epi8(bytes, _mm_setzero_si128());
        std::memcpy(out_, &low, sizeof low);
        std::memcpy(out_ + 8, &high, sizeof high);
        out_ += kept;
        column_ += kept;
    }
#endif
    void putUnits(const char16_t* units, std::size_t count) {
        std::memcpy(out_, units, count * sizeof(char16_t));
        out_ += count;
        column_ += count;
    }
    void putTab() {
        const std::size_t spaces = TabWidth - column_ % TabWidth;
        for (std::size_t k = 0; k < spaces; ++k) out_[k] = u' ';
        out_ += spaces;
        column_ += spaces;
    }
    void endLine() {
        const std::uint64_t at = size();
        lines_.push_back(makeRangeBetween(lineStart_, at));
        lineStart_ = at + 1;
    }
    // A control character below 0x0E other than a tab, with the unit after it
    // (0 at the end); answers how many units it took (a CR LF is one terminator).
    std::size_t putControl(char16_t unit, char16_t next) {
        if (unit != u'\n' && unit != u'\r') {
            put(unit == 0 ? ReplacementCharacter : unit);
            return 1;
        }
        endLine();
        *out_++ = unit;
        column_ = unit == u'\n' ? 0 : column_ + 1;
        if (unit == u'\r' && next == u'\n') {
            *out_++ = next;
            ++lineStart_;
            column_ = 0;
            return 2;
        }
        return 1;
    }
    // The text written.
    std::u16string_view finish() {
        const std::size_t length = size();
        if (lineStart_ < length) lines_.push_back(makeRangeBetween(lineStart_, length));
        return {storage_.get(), length};
    }
    std::size_t size() const {
        return static_cast<std::size_t>(out_ - storage_.get());
    }

private:
    std::unique_ptr<char16_t[]>& storage_;
    std::vector<Range>& lines_;
    std::size_t capacity_;
    char16_t* out_;
    std::uint64_t lineStart_ = 0;
    std::size_t column_ = 0;
};

}  // namespace

SourceText SourceText::fromUTF8(std::string_view utf8) {
    SourceText source;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    // Each byte makes at most one unit, but for tabs.
    Builder out(source.storage_, source.lines_, size);
    std::size_t i = 0;
    while (i < size) {
#if defined(__SSE2__)
        // Plain ASCII, 16 bytes at a time (bytes of 0x80 and more are negative).
        // The whole chunk is written, but only its plain bytes are kept.
        if (size - i >= 16) {
            __m128i chunk;
            std::memcpy(&chunk, bytes + i, sizeof chunk);
            const unsigned care = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmplt_epi8(chunk, _mm_set1_epi8(0x0E))));
            const std::size_t plain =
                care == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(care));
            out.putASCII16(chunk, plain);
            i += plain;
            if (plain == 16 || i == size) continue;
        }
#endif
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if (!needsCareBytes(word)) {
                out.putASCII(bytes + i);
                i += 8;
                continue;
            }
        }
        const unsigned char byte = bytes[i];
        if (byte >= 0xC2 && byte <= 0xEF && i + 2 < size) {
            // The common well-formed two- and three-byte forms, decoded here.
            const unsigned char second = bytes[i + 1];
            if (byte < 0xE0) {
                if ((second & 0xC0) == 0x80) {
                    out.put(static_cast<char16_t>((byte & 0x1F) << 6 | (second & 0x3F)));
                    i += 2;
                    continue;
                }
            } else {
                const unsigned char low = byte == 0xE0 ? 0xA0 : 0x80;
                const unsigned char high = byte == 0xED ? 0x9F : 0xBF;
                const unsigned char third = bytes[i + 2];
                if (second >= low && second <= high && (third & 0xC0) == 0x80) {
                    out.put(static_cast<char16_t>((byte & 0x0F) << 12 | (second & 0x3F) << 6 |
                                                  (third & 0x3F)));
                    i += 3;
                    continue;
                }
            }
        }
        if (byte >= 0x80) {
            const DecodedSequence decoded = decodeUTF8Sequence(bytes + i, size - i);
            out.putUnits(decoded.units, decoded.unitCount);
            i += decoded.bytesRead;
        } else if (byte == '\t') {
            out.reserve(TabWidth, size - i - 1);
            out.putTab();
            ++i;
        } else if (byte < 0x0E) {
            i += out.putControl(byte, i + 1 < size ? bytes[i + 1] : 0);
        } else {
            out.put(byte);
            ++i;
        }
    }
    source.text_ = out.finish();
    return source;
}

SourceText SourceText::fromUTF16(std::u16string_view text) {
    return fromUTF16(text, false);
}

SourceText SourceText::borrowingUTF16(std::u16string_view text) {
    return fromUTF16(text, true);
}

SourceText SourceText::fromUTF16(std::u16string_view text, bool borrow) {
    SourceText source;
    const std::size_t size = text.size();
    // Lines first, in place; the text is copied only when a tab or NUL needs rewriting
    // (or a copy is asked for).
    bool rewrite = !borrow;
    std::vector<Range>& lines = source.lines_;
    lines.reserve(size / 40 + 1);
    std::uint64_t lineStart = 0;
    std::size_t i = 0;
    while (i < size) {
        if (i + 4 <= size) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            if (!needsCareUnits(word)) {
                i += 4;
                continue;
            }
        }
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r') {
            lines.push_back(makeRangeBetween(lineStart, i));
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ++i;
            lineStart = i + 1;
        } else if (c == u'\t' || c == 0) {
            rewrite = true;
            break;
        }
        ++i;
    }
    if (!rewrite) {
        if (lineStart < size) lines.push_back(makeRangeBetween(lineStart, size));
        source.text_ = text;
        return source;
    }
    lines.clear();
    Builder out(source.storage_, lines, size);
    i = 0;
    while (i < size) {
        std::size_t plain = i;
        while (plain < size && text[plain] >= 0x0E) ++plain;
        out.putUnits(text.data() + i, plain - i);
        i = plain;
        if (i == size) break;
        const char16_t c = text[i];
        if (c == u'\t') {
            out.reserve(TabWidth, size - i - 1);
            out.putTab();
            ++i;
        } else {
            i += out.putControl(c, i + 1 < size ? text[i + 1] : 0);
        }
    }
    source.text_ = out.finish();
    return source;
}

}  // namespace quippa::markdown
