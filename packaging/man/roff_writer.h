#pragma once

#include <string>
#include <string_view>

namespace quippa::man {

// What the title line of a man page names beside the page itself.
struct PageInfo {
    std::string version;  // "Quippa 0.1.0"
    std::string date;     // "2026-12-13"
};

// Turns a man page written in Markdown into roff (man macros), UTF-8 in and out.
// The page starts with "# name(section) -- summary"; "## NAME" level headings are
// sections, "###" sub-sections; a bullet item that starts with code or bold
// followed by ":" is a tagged paragraph (an option and what it does).
std::string markdownToRoff(std::string_view markdown, const PageInfo& info);

}  // namespace quippa::man
