#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quippa::markdown {

// The first character in [at, end) that is one of the given ones, or end.
// Text runs between such characters are long, so they are read 8 units at a time.
template <char16_t... Targets>
const char16_t* findAnyOf(const char16_t* at, const char16_t* end) {
#if defined(__SSE2__)
    while (end - at >= 8) {
        __m128i units;
        std::memcpy(&units, at, sizeof units);
        __m128i found = _mm_setzero_si128();
        ((found = _mm_or_si128(found, _mm_cmpeq_epi16(units, _mm_set1_epi16(short(Targets))))),
         ...);
        if (const int mask = _mm_movemask_epi8(found); mask != 0)
            return at + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        at += 8;
    }
#endif
    while (at < end && ((*at != Targets) && ...)) ++at;
    return at;
}

}  // namespace quippa::markdown
