#pragma once

#include <cstdint>

namespace quippa::markdown {

// Bit set of optional syntax. Bits other than the six below have no effect.
using Extensions = std::uint64_t;

inline constexpr Extensions ExtensionNone = 0;
inline constexpr Extensions ExtensionAutolinks = 0x001;
inline constexpr Extensions ExtensionFencedCodeBlocks = 0x008;
inline constexpr Extensions ExtensionLineBreaks = 0x020;
inline constexpr Extensions ExtensionStrikethrough = 0x040;
inline constexpr Extensions ExtensionTables = 0x100;
inline constexpr Extensions ExtensionIntrawordUnderscores = 0x200;

// Everything the chat view turns on.
inline constexpr Extensions ChatExtensions = 873;
static_assert(ChatExtensions ==
              (ExtensionAutolinks | ExtensionFencedCodeBlocks | ExtensionLineBreaks |
               ExtensionStrikethrough | ExtensionTables | ExtensionIntrawordUnderscores));

}  // namespace quippa::markdown
