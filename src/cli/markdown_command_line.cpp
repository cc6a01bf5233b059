/*
 * Parses the quippa-markdown command line and reads its input, without Qt, for both converter
 * programs. Parsing stops at the first help flag or error. Reading takes the whole input into one
 * string, in as few read calls as the input's size allows.
 */
#include "markdown_command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace quippa {

const std::string_view MarkdownUsage =
    "Usage: quippa-markdown [--rtf] [--extensions N | --chat] [FILE]\n"
    "Converts Markdown (UTF-8) from FILE, or from standard input, to an HTML fragment\n"
    "on standard output.\n"
    "\n"
    "  --rtf           write an RTF document instead, as the chat panel exports it\n"
    "  --extensions N  extension flags as a number (decimal, or hexadecimal with 0x):\n"
    "                  1 autolinks, 8 fenced code blocks, 32 line breaks,\n"
    "                  64 strikethrough, 256 tables, 512 intra-word underscores\n"
    "  --chat          the extensions of the chat view (873)\n"
    "  --help          show this help\n";

namespace {

// Accepts decimal, or hexadecimal after "0x". "0x" alone, trailing characters such as "8k", and
// out-of-range values all fail. For example, "0x369" parses in base 16 to 873, the value the usage
// text gives for --chat.
bool parseExtensions(std::string_view text, markdown::Extensions& extensions) {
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

MarkdownCommandLine parseMarkdownCommandLine(int argc, char** argv) {
    MarkdownCommandLine line;
    // Options and the file may come in any order. A later --chat or --extensions replaces the
    // earlier value rather than adding to it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Help returns at once, so arguments after it go unchecked, while an error before it has
        // already been reported.
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            return line;
        }
        if (argument == "--chat") {
            line.extensions = markdown::ChatExtensions;
        } else if (argument == "--rtf") {
            line.rtf = true;
        } else if (argument == "--extensions") {
            if (i + 1 >= argc || !parseExtensions(argv[i + 1], line.extensions)) {
                line.error = "--extensions needs a number";
                return line;
            }
            ++i;
        } else if (argument.starts_with("-") && argument != "-") {
            line.error = "unknown option " + std::string(argument);
            return line;
        } else if (!line.path) {
            line.path = argv[i];
        } else {
            line.error = "only one file can be converted at a time";
            return line;
        }
    }
    return line;
}

namespace {

// Everything the descriptor holds, read in large blocks straight into the text
// (a stream buffer copied standard input a character at a time).
bool readAll(int descriptor, std::string& text) {
    struct stat status {};
    std::size_t capacity = 64 * 1024;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        capacity = static_cast<std::size_t>(status.st_size) + 1;  // + 1 sees the end at once
    text.clear();
    std::size_t size = 0;
    for (;;) {
        // The buffer first grows to the capacity, then doubles whenever it fills. For a 100-byte
        // file, the first read asks for 101 bytes and gets 100, and the next read gets 0 at once.
        if (size == text.size()) text.resize(std::max(capacity, 2 * text.size()));
        const ssize_t got = read(descriptor, text.data() + size, text.size() - size);
        if (got == 0) break;
        if (got < 0) {
            // A signal that arrives during read retries the read rather than failing it.
            if (errno == EINTR) continue;
            return false;
        }
        size += static_cast<std::size_t>(got);
    }
    // Trims the unread tail, so the string holds only the bytes that were read.
    text.resize(size);
    return true;
}

}  // namespace

bool readMarkdownInput(const char* path, std::string& markdown, std::string& error) {
    if (!path || std::string_view(path) == "-") {
        if (readAll(STDIN_FILENO, markdown)) return true;
        error = std::string("cannot read standard input: ") + std::strerror(errno);
        return false;
    }
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        error = std::string("cannot read ") + path + ": " + std::strerror(errno);
        return false;
    }
    const bool read = readAll(file, markdown);
    // errno is saved before close, which may overwrite it.
    const int readError = errno;
    close(file);
    if (!read) {
        error = std::string("cannot read ") + path + ": " + std::strerror(readError);
        return false;
    }
    return true;
}

}  // namespace quippa
