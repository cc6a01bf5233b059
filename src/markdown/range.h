#pragma once

#include <cstdint>

namespace quippa::markdown {

// A stretch of the document's text, in UTF-16 code units.
struct Range {
    std::uint64_t location = 0;
    std::uint64_t length = 0;

    constexpr std::uint64_t end() const { return location + length; }
    friend constexpr bool operator==(const Range&, const Range&) = default;
};

// The location a search yields when it finds nothing.
inline constexpr std::uint64_t NotFound = 0x7FFFFFFFFFFFFFFFull;

constexpr Range makeRangeBetween(std::uint64_t start, std::uint64_t end) {
    return Range{start, end - start};
}

}  // namespace quippa::markdown
