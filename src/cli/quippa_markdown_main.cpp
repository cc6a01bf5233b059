// quippa-markdown: converts Markdown (UTF-8, from a file or standard input) to an HTML fragment.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "markdown/markdown.h"

namespace {

constexpr std::string_view Usage =
    "Usage: quippa-markdown [--extensions N | --chat] [FILE]\n"
    "Converts Markdown (UTF-8) from FILE, or from standard input, to an HTML fragment\n"
    "on standard output.\n"
    "\n"
    "  --extensions N  extension flags as a number (decimal, or hexadecimal with 0x):\n"
    "                  1 autolinks, 8 fenced code blocks, 32 line breaks,\n"
    "                  64 strikethrough, 256 tables, 512 intra-word underscores\n"
    "  --chat          the extensions of the chat view (873)\n"
    "  --help          show this help\n";

bool parseExtensions(std::string_view text, quippa::markdown::Extensions& extensions) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), extensions, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

int main(int argc, char** argv) {
    quippa::markdown::Extensions extensions = quippa::markdown::ExtensionNone;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (argument == "--chat") {
            extensions = quippa::markdown::ChatExtensions;
        } else if (argument == "--extensions") {
            if (i + 1 >= argc || !parseExtensions(argv[i + 1], extensions)) {
                std::cerr << "quippa-markdown: --extensions needs a number\n" << Usage;
                return 2;
            }
            ++i;
        } else if (argument.starts_with("-") && argument != "-") {
            std::cerr << "quippa-markdown: unknown option " << argument << "\n" << Usage;
            return 2;
        } else if (!path) {
            path = argv[i];
        } else {
            std::cerr << "quippa-markdown: only one file can be converted at a time\n" << Usage;
            return 2;
        }
    }

    std::string markdown;
    if (path && std::string_view(path) != "-") {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::cerr << "quippa-markdown: cannot read " << path << ": " << std::strerror(errno)
                      << "\n";
            return 1;
        }
        markdown.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) {
            std::cerr << "quippa-markdown: cannot read " << path << "\n";
            return 1;
        }
    } else {
        std::ostringstream input;
        input << std::cin.rdbuf();
        markdown = std::move(input).str();
    }
    std::cout << quippa::markdown::Markdown::HTMLStringWithMarkdown(std::string_view(markdown),
                                                                    extensions);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "quippa-markdown: cannot write the HTML\n";
        return 1;
    }
    return 0;
}
