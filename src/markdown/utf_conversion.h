#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quippa::markdown {

// UTF-8 to UTF-16; every ill-formed sequence becomes one U+FFFD (per maximal subpart).
std::u16string decodeUTF8(std::string_view utf8);

// One character decoded from the bytes that start with a byte of 0x80 or more:
// one or two units, or U+FFFD for an ill-formed subpart.
struct DecodedSequence {
    char16_t units[2];
    std::uint8_t unitCount;
    std::uint8_t bytesRead;
};
DecodedSequence decodeUTF8Sequence(const unsigned char* bytes, std::size_t available);
// Appends UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
void appendUTF16AsUTF8(std::u16string_view utf16, std::string& output);
// The same into a buffer with room for 3 bytes per unit; answers the end of what it wrote.
char* writeUTF16AsUTF8(std::u16string_view utf16, char* out);

}  // namespace quippa::markdown
