// quippa-markdown: converts Markdown (UTF-8, from a file or standard input) to an HTML fragment.
// --rtf hands the same command line to quippa-markdown-rtf, which links Qt: the
// plain converter stays free of it and starts in a few milliseconds.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "markdown/markdown.h"
#include "markdown_command_line.h"

namespace {

constexpr const char* RtfHelper = "quippa-markdown-rtf";

// The helper next to this program (the build tree), else in its libexec folder.
std::filesystem::path rtfHelperPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / RtfHelper, folder.parent_path() / "libexec" / "quippa" / RtfHelper}) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

int runRtfHelper(char** argv) {
    const std::filesystem::path helper = rtfHelperPath();
    if (helper.empty()) {
        std::cerr << "quippa-markdown: --rtf needs " << RtfHelper << ", which is not installed\n";
        return 1;
    }
    execv(helper.c_str(), argv);
    std::cerr << "quippa-markdown: cannot run " << helper << ": " << std::strerror(errno) << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const quippa::MarkdownCommandLine line = quippa::parseMarkdownCommandLine(argc, argv);
    if (line.help) {
        std::cout << quippa::MarkdownUsage;
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "quippa-markdown: " << line.error << "\n" << quippa::MarkdownUsage;
        return 2;
    }
    if (line.rtf) return runRtfHelper(argv);

    std::string markdown;
    std::string error;
    if (!quippa::readMarkdownInput(line.path, markdown, error)) {
        std::cerr << "quippa-markdown: " << error << "\n";
        return 1;
    }
    std::cout << quippa::markdown::Markdown::HTMLStringWithMarkdown(std::string_view(markdown),
                                                                    line.extensions);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "quippa-markdown: cannot write the HTML\n";
        return 1;
    }
    return 0;
}
