/*
 * Builds one lookup table of character class bits, one entry for each UTF-16 code unit from 0 to
 * 0xFFFF. Letters, marks, numbers, digits and whitespace come from ICU general categories; fixed
 * ASCII sets then add the span, escape, HTML and URL classes. The unquoted attribute value class
 * is derived last from the finished whitespace bits. The table is built once, on the first call to
 * characterClassTable, and kept for the rest of the program.
 */
#include "character_classes.h"

#include <unicode/uchar.h>

#include <array>
#include <memory>
#include <string_view>

namespace quippa::markdown {

namespace {

void addCharacters(CharacterClassSet* table, std::u16string_view characters,
                   CharacterClassSet set) {
    // Bits are ORed in, so a character can belong to several classes; "-" is in the HTML name,
    // domain, path, address and code language classes.
    for (char16_t c : characters) table[c] |= set;
}

std::unique_ptr<CharacterClassSet[]> buildTable() {
    auto table = std::make_unique<CharacterClassSet[]>(0x10000);
    for (UChar32 c = 0; c < 0x10000; ++c) {
        const std::int32_t mask = U_GET_GC_MASK(c);
        CharacterClassSet set = 0;
        if (c == u'\t' || (mask & U_GC_ZS_MASK)) set |= WhitespaceClass;
        if (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK))
            set |= AlphanumericClass | HTMLNameClass | DomainClass | PathClass | AddressLocalClass |
                   AddressDomainClass | CodeLanguageClass;
        if (mask & U_GC_ND_MASK) set |= DecimalDigitClass;
        table[c] = set;
    }
    CharacterClassSet* t = table.get();
    // The start set holds space and "|" besides the stop set's characters.
    addCharacters(t, u"\\`*_<&[! ~w:@|", SpanStartClass);
    addCharacters(t, u"\\`*_<&[!~w:@", SpanStopClass);
    addCharacters(t, u"\\`*_{}[]()#+-.!>", EscapableClass);
    addCharacters(t, u"-:", HTMLNameClass);
    addCharacters(t, u"-:", DomainClass);
    addCharacters(t, u",_-/:?&;%~!#+=@", PathClass);
    addCharacters(t, u"._-+", AddressLocalClass);
    addCharacters(t, u"._-", AddressDomainClass);
    addCharacters(t, u"-_", CodeLanguageClass);
    // Runs after the whitespace bits are final: every code unit except whitespace and the six
    // characters listed gets the class.
    for (UChar32 c = 0; c < 0x10000; ++c) {
        const bool excluded = (t[c] & WhitespaceClass) || c == u'"' || c == u'\'' || c == u'=' ||
                              c == u'>' || c == u'<' || c == u'`';
        if (!excluded) t[c] |= HTMLUnquotedValueClass;
    }
    return table;
}

}  // namespace

const CharacterClassSet* characterClassTable() {
    // Built once even with concurrent first calls, as the language makes a local static's
    // initialization run only once.
    static const std::unique_ptr<CharacterClassSet[]> table = buildTable();
    return table.get();
}

}  // namespace quippa::markdown
