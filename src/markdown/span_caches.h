#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "flat_state_table.h"
#include "range.h"
#include "scanner_cache.h"

namespace quippa::markdown {

// A span loop's state at a step: its place, the closing test it runs (a small
// code), its nesting depth, and how far back a bare address or URL may reach
// from there. Place, depth and test share one word: places stay far below 2^39
// and depths below 2^8; the top bit tells a state from an empty table slot.
struct SpanState {
    std::uint64_t placeDepthAndTest = 0;
    std::uint64_t lookbackLimit = 0;

    static SpanState make(std::uint64_t location, std::uint64_t lookbackLimit, std::uint32_t test,
                          std::uint32_t depth) {
        return {1ull << 63 | location << 24 | std::uint64_t(depth & 0xFF) << 16 | (test & 0xFFFF),
                lookbackLimit};
    }
    bool operator==(const SpanState&) const = default;
};

// Hashes that keep neighbours together: keys are grouped (places 8 at a time,
// elements in the order they were made), and the keys of a group share a
// window of the table at a random start. Loops read forward and make elements
// in order, so lookups and insertions stay in a few windows, in the cache,
// however large a table grows.
inline std::size_t windowedHash(std::uint64_t group, std::uint64_t key, unsigned windowBits) {
    group *= 0x9E3779B97F4A7C15ull;
    key *= 0xC2B2AE3D27D4EB4Full;
    key ^= key >> 29;
    return static_cast<std::size_t>((group ^ (group >> 31)) + (key & ((1u << windowBits) - 1)));
}

struct SpanStateHash {
    std::size_t operator()(const SpanState& state) const {
        return windowedHash(state.placeDepthAndTest >> 27,
                            state.placeDepthAndTest ^ state.lookbackLimit * 0x165667B19E3779F9ull,
                            13);
    }
};

struct ElementIndexHash {
    std::size_t operator()(std::uint32_t index) const {
        return windowedHash(index >> 3, index, 10);
    }
};

// What the span parser remembers of one scanner's text (see ScannerCache).
// Each group of entries answers one of the parser's queries, named beside it.
struct SpanCaches {
    // closerMayFollow: one past the last place where a closing test could pass:
    // strikethrough, then "*" and "_" expecting 1, 2 and 3 characters (0 when
    // there is none).
    bool closersKnown = false;
    std::uint64_t closerLimits[7] = {};

    // codeSpanFenceAt: the backtick runs of the lines: start, length and the
    // longest run from each one to the end.
    struct BacktickRun {
        std::uint64_t location;
        std::uint64_t length;
        std::uint64_t longestFromHere;
    };
    bool backtickRunsKnown = false;
    std::vector<BacktickRun> backtickRuns;

    // linkTextCloser: per "[" location, where the "]" that closes its link
    // text stands, or that none does.
    struct LinkTextEnd {
        bool found = false;
        std::size_t rangeIndex = 0;
        std::uint64_t location = 0;
    };
    std::unordered_map<std::uint64_t, LinkTextEnd> linkTextEnds;

    // inlineLinkTargetEnd: the target of an inline link runs to a space, a tab
    // or the line end. For one such stretch: the parenthesis depth before each
    // token (a character, or a backslash with the character it escapes) and the
    // next token start where the depth is lower, so a target from any token
    // start is read at once.
    struct LinkTargetStretch {
        static constexpr std::uint32_t None = 0xFFFFFFFF;
        std::uint64_t start = NotFound;
        std::uint64_t end = 0;  // the space, tab or line end
        bool endsAtBlank = false;
        std::vector<std::int32_t> depth;
        std::vector<std::uint32_t> nextLower;
        std::vector<bool> tokenStart;
    } linkTarget;

    ForwardSearch titleCloser;  // linkTitleCloser: "\")" on one line
    ForwardSearch greaterThan;  // greaterThanOnLine: ">" on one line
    ForwardSearch spaceRunEnd;  // spaceRunEnd: the end of a run of spaces on one line

    // localPartStart: for each position from localRunBase on, where the run of
    // e-mail local-part characters that ends there begins (built on first need).
    std::uint64_t localRunBase = 0;
    std::vector<std::uint64_t> localRunStarts;

    // The span loops that look for a closer (strikethrough, emphasis). A loop's
    // state decides how it goes on, so a loop that reaches a state in which an
    // earlier loop failed fails too.
    struct Seen {};
    FlatStateTable<SpanState, Seen, SpanStateHash> failedStates;
    // A strikethrough tried at a place (its "~~", the parser flags and the
    // nesting depth): whether it closed, and if so the place after it and the
    // flags the attempt left behind. Strikethroughs nest, so without this one
    // nested inside a failing one would be read again for every way of
    // reaching it.
    struct StrikethroughOutcome {
        std::uint64_t end = 0;
        std::uint32_t rangeIndex = 0;
        std::uint16_t flagsAfter = 0;
        bool closes = false;
    };
    FlatStateTable<SpanState, StrikethroughOutcome, SpanStateHash> strikethroughs;
    // Where a strikethrough's loop that passed a state closed (the place after
    // its "~~") and the flags it left. Loops at one depth that reach the same
    // state go on alike, so a later loop stops there and leaves its children to
    // be read once its element is known to be kept.
    struct SpanEnd {
        std::uint64_t end = 0;
        std::uint32_t rangeIndex = 0;
        std::uint32_t flagsAfter = 0;
    };
    FlatStateTable<SpanState, SpanEnd, SpanStateHash> closedStrikethroughStates;
    // Strikethroughs whose children are still to be read, by element index:
    // where their content starts, with the flags and depth it is read with.
    struct DeferredContent {
        std::uint64_t location = 0;
        std::uint32_t rangeIndex = 0;
        std::uint16_t flags = 0;
        std::uint16_t depth = 0;
    };
    FlatStateTable<std::uint32_t, DeferredContent, ElementIndexHash> deferredStrikethroughs;
};

}  // namespace quippa::markdown
