#pragma once

#include <cstdint>
#include <unordered_map>

#include <vector>
#include "flat_state_table.h"

#include "range.h"

namespace quippa::markdown {

class Element;

// What earlier attempts on one scanner found out. Attempts that read far ahead
// (to a closing delimiter that never comes) store their findings here, so that
// a run of unclosed openers is read once instead of once per opener. Every
// entry depends only on the scanner's lines and the key, so reusing it never
// changes a result.
struct ParseMemo {
    // The first match of a forward search started at `from`; `found` is NotFound
    // when there was none. Any search starting in [from, found] has that answer.
    struct ForwardSearch {
        std::uint64_t from = NotFound;
        std::uint64_t found = 0;
        std::size_t foundRangeIndex = 0;

        bool covers(std::uint64_t location) const { return from <= location && location <= found; }
    };

    // The end of a construct that starts at a position, or its failure.
    struct Outcome {
        bool found = false;
        std::size_t rangeIndex = 0;
        std::uint64_t end = 0;
    };

    // A span loop's state at a step: its place, the closing test it runs (a
    // small code), its nesting depth, and how far back a bare address or URL
    // may reach from there. Place, depth and test share one word: places stay
    // far below 2^39 and depths below 2^8; the top bit tells a state from an
    // empty table slot.
    struct SpanState {
        std::uint64_t placeDepthAndTest = 0;
        std::uint64_t lookbackLimit = 0;

        static SpanState make(std::uint64_t location, std::uint64_t lookbackLimit,
                              std::uint32_t test, std::uint32_t depth) {
            return {
                1ull << 63 | location << 24 | std::uint64_t(depth & 0xFF) << 16 | (test & 0xFFFF),
                lookbackLimit};
        }
        bool operator==(const SpanState&) const = default;
    };
    // Hashes that keep neighbours together: keys are grouped (places 8 at a
    // time, elements by the stretch of arena they lie in), and the keys of a
    // group share a window of the table at a random start. Loops read forward
    // and make elements in order, so lookups and insertions stay in a few
    // windows, in the cache, however large a table grows.
    static std::size_t windowed(std::uint64_t group, std::uint64_t key, unsigned windowBits) {
        group *= 0x9E3779B97F4A7C15ull;
        key *= 0xC2B2AE3D27D4EB4Full;
        key ^= key >> 29;
        return static_cast<std::size_t>((group ^ (group >> 31)) + (key & ((1u << windowBits) - 1)));
    }
    struct SpanStateHash {
        std::size_t operator()(const SpanState& state) const {
            return windowed(state.placeDepthAndTest >> 27,
                            state.placeDepthAndTest ^ state.lookbackLimit * 0x165667B19E3779F9ull,
                            13);
        }
    };
    struct ElementHash {
        std::size_t operator()(const Element* element) const {
            const auto address = reinterpret_cast<std::uintptr_t>(element);
            return windowed(address >> 10, address, 10);
        }
    };

    ForwardSearch commentEnd;       // "-->"
    ForwardSearch tagCloser;        // ">" for lenient HTML blocks
    ForwardSearch angleBracketEnd;  // ">" closing an automatic link, on one line
    ForwardSearch titleEnd;         // "\")" closing an inline link's title, on one line
    // The target of an inline link runs to a space, a tab or the line end. For
    // one such stretch: the parenthesis depth before each token (a character,
    // or a backslash with the character it escapes) and the next token start
    // where the depth is lower, so a target from any token start is read at once.
    struct LinkTargetStretch {
        static constexpr std::uint32_t None = 0xFFFFFFFF;
        std::uint64_t start = NotFound;
        std::uint64_t end = 0;  // the space, tab or line end
        bool endsAtBlank = false;
        std::vector<std::int32_t> depth;
        std::vector<std::uint32_t> nextLower;
        std::vector<bool> tokenStart;
    } linkTarget;
    // Strict HTML blocks. Each "<" has a number (lessThanNumbers holds one more
    // than it, per position from lessThanBase); per number: whether a block
    // starting there closes and where it ends, and per tag the reading of a
    // block's content from that "<" on. That reading does not depend on the
    // blocks around it, so blocks nested in one another share it instead of
    // each reading the rest again.
    struct HTMLOutcome {
        enum State : std::uint8_t { Unknown, Failed, Found };
        State state = Unknown;
        std::uint32_t rangeIndex = 0;
        std::uint64_t end = 0;
    };
    std::uint64_t lessThanBase = 0;
    std::vector<std::uint32_t> lessThanNumbers;
    std::uint32_t lessThanCount = 0;
    std::vector<HTMLOutcome> strictBlocks;
    std::unordered_map<std::uint32_t, std::vector<HTMLOutcome>> strictBlockContents;
    std::unordered_map<std::uint64_t, Outcome> linkTextBodies;  // keyed by the "[" location
    struct Seen {};
    FlatStateTable<SpanState, Seen, SpanStateHash> failedSpanStates;
    // A strikethrough tried at a place (its "~~", the parser flags and the
    // nesting depth): the element made there, null when it failed, with the
    // place after it and the flags the attempt left behind. Strikethroughs
    // nest, so without this one nested inside a failing one would be read
    // again for every way of reaching it.
    struct SpanOutcome {
        Element* element = nullptr;
        std::uint64_t end = 0;
        std::uint32_t rangeIndex = 0;
        std::uint32_t flagsAfter = 0;
    };
    FlatStateTable<SpanState, SpanOutcome, SpanStateHash> strikethroughs;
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
    // Strikethroughs whose children are still to be read: where their content
    // starts, with the flags and depth of the attempt that made them.
    struct DeferredContent {
        std::uint64_t location = 0;
        std::uint32_t rangeIndex = 0;
        std::uint16_t flags = 0;
        std::uint16_t depth = 0;
    };
    FlatStateTable<const Element*, DeferredContent, ElementHash> deferredStrikethroughs;
    // Backtick runs of the whole scanner, for code spans: start, length and the
    // longest run from each one to the end.
    struct BacktickRun {
        std::uint64_t location;
        std::uint64_t length;
        std::uint64_t longestFromHere;
    };
    // One past the last place where a closing test could pass: strikethrough,
    // then "*" and "_" expecting 1, 2 and 3 characters (0 when there is none).
    bool closersKnown = false;
    std::uint64_t closerLimits[7] = {};
    bool backtickRunsKnown = false;
    std::vector<BacktickRun> backtickRuns;
    // For each position from localRunBase on, where the run of e-mail local-part
    // characters that ends there begins (built on first need).
    std::uint64_t localRunBase = 0;
    std::vector<std::uint64_t> localRunStarts;
};

}  // namespace quippa::markdown
