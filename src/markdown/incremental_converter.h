#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extensions.h"

namespace quippa::markdown {

// Converts a text that grows at its end (an answer arriving in pieces) and
// does again only what the new text can change. The result is kept as the HTML
// of each top-level block; joined, the blocks are exactly what a full
// conversion of the whole text gives.
//
// A block is final once the text after it can no longer change it: the next
// block begins at the start of a line and enough complete lines follow for any
// look-ahead to have read what it reads in every longer text. Each update
// converts again from the first block that is not final; the engine reads such
// a line start exactly as it does within the whole text. Reference definitions
// apply to the whole text, so the conversion from that block is given the
// definitions of the final blocks before it, and a final block whose references
// would now resolve differently is converted again.
class IncrementalConverter {
public:
    struct Block {
        std::u16string html;
        // Raw HTML of the text inside: how the page reads it may depend on the
        // blocks around it.
        bool hasRawHTML = false;
    };

    explicit IncrementalConverter(Extensions extensions);
    ~IncrementalConverter();
    IncrementalConverter(const IncrementalConverter&) = delete;
    IncrementalConverter& operator=(const IncrementalConverter&) = delete;

    // Converts the text, which must begin with the text of the last call (it
    // grew) unless reset() was called since: only the blocks from the first one
    // that is not final are converted again. A text that is shorter, or that
    // differs in the last characters of the previous one, is taken as another
    // text and converted whole. Returns the index of the first block that is
    // new or differs from the last call's (blocks() size when none does).
    std::size_t update(std::u16string_view text);
    // Forgets the text: the next update converts all of its text.
    void reset();

    const std::vector<Block>& blocks() const { return blocks_; }
    // The blocks joined.
    std::u16string html() const;
    // How many characters the conversions have read so far, the definitions
    // handed to them included: what the updates cost next to one conversion.
    std::size_t convertedCharacters() const { return convertedCharacters_; }

private:
    struct Definition;
    struct Reference;
    struct BlockRecord;

    // Converts the text from `offset`, a line start, replacing the blocks from
    // index `first` on.
    void convertFrom(std::size_t first, std::size_t offset);
    void markFinalBlocks();
    // For each label, the definition that wins among those of the first blocks.
    std::map<std::u16string, const Definition*> winningDefinitions(std::size_t blockCount) const;
    // The first block whose references resolve otherwise than in the whole text.
    std::optional<std::size_t> firstMisresolvedBlock() const;

    Extensions extensions_;
    std::u16string text_;
    std::vector<BlockRecord> records_;     // in step with blocks_
    std::vector<std::size_t> withLabels_;  // the records with definitions or references
    std::vector<Block> blocks_;
    std::size_t finalCount_ = 0;  // blocks that no longer change
    std::size_t tailStart_ = 0;   // where the first block that may change begins
    std::size_t convertedCharacters_ = 0;
};

}  // namespace quippa::markdown
