// Build tool: writes a man page (roff) from its Markdown source.
// Usage: quippa-man-page INPUT.md OUTPUT VERSION DATE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "roff_writer.h"

// Reads the Markdown file named by the first argument as raw bytes and converts it to roff, with
// "Quippa " plus the third argument as the version and the fourth as the date. The result
// overwrites the second file. Returns 2 for a wrong argument count and 1 when the input cannot be
// opened or the output cannot be flushed.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: quippa-man-page INPUT.md OUTPUT VERSION DATE\n";
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::cerr << "quippa-man-page: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream markdown;
    markdown << input.rdbuf();
    const std::string roff =
        quippa::man::markdownToRoff(markdown.str(), {std::string("Quippa ") + argv[3], argv[4]});
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << roff;
    if (!output.flush()) {
        std::cerr << "quippa-man-page: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
