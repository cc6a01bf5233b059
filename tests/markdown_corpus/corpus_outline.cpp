/*
 * Reads a corpus answer line by line with regular expressions to count headings and tables and to
 * collect fenced blocks, then builds the HTML a fenced block should convert to. outlineOf keeps
 * one pointer to the fence being filled, so lines between an opening and a closing fence go only
 * into that block and are never counted as headings or tables. A table is counted at its separator
 * row, which is compared with the row before it. expectedCodeBlockHTML works from such a block
 * alone.
 */
#include "corpus_outline.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace quippa::testing {
namespace {

// Splits at line feeds and drops one trailing carriage return, so CRLF and LF texts give the same
// lines; a final line feed adds no empty line, as getline stops at the end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Cells of a table row: leading and trailing runs of blanks and "|" are cut away (so an
// empty first or last cell is no cell), the rest is split at each "|".
std::size_t cellCount(const std::string& row) {
    const std::size_t first = row.find_first_not_of(" \t|");
    if (first == std::string::npos) return 0;
    const std::size_t last = row.find_last_not_of(" \t|");
    const std::string inner = row.substr(first, last - first + 1);
    // For "| a | b |" the cut leaves "a | b" with one inner "|", so two cells; a row of only
    // blanks and bars gives 0.
    return 1 + static_cast<std::size_t>(std::count(inner.begin(), inner.end(), '|'));
}

std::string expandTabs(const std::string& line) {
    std::string expanded;
    std::size_t column = 0;  // in UTF-16 units; the corpus has no tab after a non-BMP character
    for (const char c : line) {
        if (c == '\t') {
            // A tab pads to the next multiple of four: at column 5 it adds 3 spaces, at column 8 a
            // full 4.
            const std::size_t spaces = 4 - column % 4;
            expanded.append(spaces, ' ');
            column += spaces;
            continue;
        }
        expanded += c;
        // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) start a character, so a
        // multibyte character moves the column once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
    return expanded;
}

}  // namespace

CorpusOutline outlineOf(const std::string& markdown) {
    // regex_match needs the whole line to fit, so a fence must start at the first column and carry
    // at most one word of letters, digits, "_" or "-": "```python x" opens nothing.
    static const std::regex opening("```([A-Za-z0-9_-]*)[ \t]*");
    static const std::regex closing("```[ \t]*");
    static const std::regex heading("#{1,6} .*");
    static const std::regex separator(R"(\s*\|?\s*:?-{3,}:?\s*(\|\s*:?-{3,}:?\s*)*\|?\s*)");
    CorpusOutline outline;
    // Stays valid while set, as nothing is appended to fencedBlocks until this fence closes.
    CorpusOutline::FencedBlock* open = nullptr;
    std::string previous;
    for (const std::string& line : linesOf(markdown)) {
        std::smatch match;
        if (open != nullptr) {
            if (std::regex_match(line, closing)) {
                open = nullptr;
            } else {
                open->lines.push_back(line);
            }
        } else if (std::regex_match(line, match, opening)) {
            outline.fencedBlocks.push_back({match[1].str(), {}});
            open = &outline.fencedBlocks.back();
        } else if (std::regex_match(line, heading)) {
            ++outline.headings;
        } else if (line.find('|') != std::string::npos && std::regex_match(line, separator) &&
                   cellCount(previous) == cellCount(line)) {
            // The separator must hold a "|" and as many cells as the line above, so a bare "---"
            // rule is no table.
            ++outline.tables;
        }
        // Updated for every line, fence lines included, so the header row is always the line right
        // above its separator.
        previous = line;
    }
    return outline;
}

std::string expectedCodeBlockHTML(const CorpusOutline::FencedBlock& block) {
    std::string html =
        block.language.empty() ? "<pre><code>" : "<pre><code class=\"" + block.language + "\">";
    for (const std::string& line : block.lines) {
        for (const char c : expandTabs(line)) {
            switch (c) {
                case '&':
                    html += "&amp;";
                    break;
                case '<':
                    html += "&lt;";
                    break;
                case '>':
                    html += "&gt;";
                    break;
                default:
                    html += c;
            }
        }
        // Every line, the last included, ends in a line feed; a block without lines gives only the
        // opening and closing tags.
        html += '\n';
    }
    return html + "</code></pre>\n";
}

}  // namespace quippa::testing
