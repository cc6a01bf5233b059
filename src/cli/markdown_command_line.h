#pragma once

#include <string>
#include <string_view>

#include "markdown/markdown.h"

namespace quippa {

// The command line of quippa-markdown (no Qt: the plain converter starts fast).
struct MarkdownCommandLine {
    markdown::Extensions extensions = markdown::ExtensionNone;
    const char* path = nullptr;  // none, or "-": standard input
    bool rtf = false;
    bool help = false;
    std::string error;  // set when the command line is wrong (exit status 2)
};

extern const std::string_view MarkdownUsage;

MarkdownCommandLine parseMarkdownCommandLine(int argc, char** argv);

// The Markdown of the file, or of standard input; false with a message in
// error when it cannot be read.
bool readMarkdownInput(const char* path, std::string& markdown, std::string& error);

}  // namespace quippa
