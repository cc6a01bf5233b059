#pragma once

#include <string>
#include <vector>

namespace quippa::testing {

// What a corpus answer holds, read with the simple rules the corpus is written to: fences
// start at the first column, headings are "#" lines and a table is a header row over a "|---|"
// separator row with as many cells.
struct CorpusOutline {
    struct FencedBlock {
        std::string language;
        std::vector<std::string> lines;
    };
    std::vector<FencedBlock> fencedBlocks;
    int headings = 0;
    int tables = 0;
};

CorpusOutline outlineOf(const std::string& markdown);

// The HTML the engine writes for a fenced block: tabs expanded to four columns, "&", "<"
// and ">" as entities, one line feed after every line.
std::string expectedCodeBlockHTML(const CorpusOutline::FencedBlock& block);

}  // namespace quippa::testing
