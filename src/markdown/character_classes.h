#pragma once

#include <cstdint>

namespace quippa::markdown {

// Per-code-unit character classes, looked up in one table built on first use.
enum CharacterClass : std::uint16_t {
    WhitespaceClass = 1 << 0,         // tab and general category Zs
    AlphanumericClass = 1 << 1,       // general categories L, M and N
    SpanStartClass = 1 << 2,          // characters at which an inline construct may begin
    EscapableClass = 1 << 3,          // characters a backslash escapes
    DecimalDigitClass = 1 << 4,       // general category Nd
    HTMLNameClass = 1 << 5,           // tag and attribute names
    HTMLUnquotedValueClass = 1 << 6,  // unquoted attribute values
    DomainClass = 1 << 7,             // host names of bare URLs
    PathClass = 1 << 8,               // paths of bare URLs
    AddressLocalClass = 1 << 9,       // local part of an e-mail address
    AddressDomainClass = 1 << 10,     // domain of an e-mail address
    CodeLanguageClass = 1 << 11,      // the language word of a code fence
    SpanStopClass = 1 << 12,          // span starts but space and "|" (see SpanParser)
};

using CharacterClassSet = std::uint16_t;

const CharacterClassSet* characterClassTable();

inline bool hasClass(char16_t c, CharacterClassSet set) {
    static const CharacterClassSet* const table = characterClassTable();
    return (table[c] & set) != 0;
}

// The characters of SpanStartClass, all of them ASCII, without a table lookup.
inline bool isSpanStartCharacter(char16_t c) {
    constexpr std::uint64_t Low =
        1ull << '!' | 1ull << '&' | 1ull << ' ' | 1ull << ':' | 1ull << '<' | 1ull << '*';
    constexpr std::uint64_t High = 1ull << ('\\' - 64) | 1ull << ('`' - 64) | 1ull << ('_' - 64) |
                                   1ull << ('[' - 64) | 1ull << ('~' - 64) | 1ull << ('w' - 64) |
                                   1ull << ('|' - 64) | 1ull << ('@' - 64);
    if (c < 64) return (Low >> c) & 1;
    if (c < 128) return (High >> (c - 64)) & 1;
    return false;
}

inline bool isWhitespace(char16_t c) {
    return hasClass(c, WhitespaceClass);
}
inline bool isAlphanumeric(char16_t c) {
    return hasClass(c, AlphanumericClass);
}

}  // namespace quippa::markdown
