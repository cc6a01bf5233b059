#include "slow_inputs.h"

#include <string_view>

namespace quippa::bench {
namespace {

std::string repeated(std::string_view unit, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes) text += unit;
    return text;
}

// "[[[...a]]]...": every "[" looks for its closing bracket, then for a link target.
std::string nestedBrackets(std::size_t bytes) {
    const std::size_t depth = bytes / 2;
    return std::string(depth, '[') + "a" + std::string(depth, ']');
}

// "`a``a```a...": backtick runs of growing length, none of them closed.
std::string growingBacktickRuns(std::size_t bytes) {
    std::string text;
    for (std::size_t length = 1; text.size() < bytes; ++length) {
        text.append(length, '`');
        text += 'a';
    }
    return text;
}

// Each line one level deeper than the one before: "- a", "  - a", "    - a", ...
std::string deeplyNestedList(std::size_t bytes) {
    std::string text;
    for (std::size_t depth = 0; text.size() < bytes; ++depth) {
        text.append(2 * depth, ' ');
        text += "- a\n";
    }
    return text;
}

// Quotes in quotes, one level more per line: "> a", "> > a", "> > > a", ...
std::string deeplyNestedQuotes(std::size_t bytes) {
    std::string text;
    std::string prefix;
    while (text.size() < bytes) {
        prefix += "> ";
        text += prefix + "a\n";
    }
    return text;
}

// A list item that holds a quote that holds a list item, and so on, on one line each.
std::string alternatingListsAndQuotes(std::size_t bytes) {
    std::string text;
    std::string prefix;
    while (text.size() < bytes) {
        prefix += "> - ";
        text += prefix + "a\n";
    }
    return text;
}

// List markers chained on one line, then a letter: an empty item at each marker.
std::string chainedMarkers(std::string_view marker, std::size_t bytes) {
    return repeated(marker, bytes) + "x";
}

// A comment that never closes, then a long run of tabs on the next line.
std::string unclosedCommentThenTabs(std::size_t bytes) {
    return "<!--\n" + std::string(bytes, '\t') + "x";
}

// A list item, then one line of spaces and a letter.
std::string listItemThenSpaces(std::size_t bytes) {
    return "- a\n" + std::string(bytes, ' ') + "b";
}

// A list item, then lines indented 600 spaces more each.
std::string listItemThenGrowingIndents(std::size_t bytes) {
    std::string text = "- a\n";
    for (std::size_t line = 1; text.size() < bytes; ++line) {
        text.append(600 * line, ' ');
        text += "b\n";
    }
    return text;
}

// Many link definitions, then one reference to each, all in one paragraph.
std::string manyReferenceDefinitions(std::size_t bytes) {
    std::string definitions;
    std::string references;
    for (std::size_t index = 0; definitions.size() + references.size() < bytes; ++index) {
        const std::string label = "ref" + std::to_string(index);
        definitions += "[" + label + "]: https://example.com/" + std::to_string(index) + "\n";
        references += "[link " + std::to_string(index) + "][" + label + "] ";
    }
    return definitions + "\n" + references + "\n";
}

// References to labels that no definition has.
std::string unresolvedReferences(std::size_t bytes) {
    std::string text;
    for (std::size_t index = 0; text.size() < bytes; ++index) {
        text += "[a][missing" + std::to_string(index) + "] ";
    }
    return text;
}

// A table with many rows.
std::string longTable(std::size_t bytes) {
    return "| a | b | c |\n|---|:-:|--:|\n" + repeated("| x | *y* | `z` |\n", bytes);
}

// "x" then spaces to the end of the text (built in place: GCC 12 at -O3 warns
// wrongly about "x" + std::string).
std::string trailingSpaces(std::size_t bytes) {
    std::string text(bytes + 1, ' ');
    text[0] = 'x';
    return text;
}

}  // namespace

std::vector<SlowInput> slowInputs() {
    using Make = std::function<std::string(std::size_t)>;
    auto run = [](std::string unit) -> Make {
        return [unit](std::size_t bytes) { return repeated(unit, bytes); };
    };
    return {
        {"[ run", run("[")},
        {"nested [ ... ]", nestedBrackets},
        {"unclosed [a](", run("[a](")},
        {"unclosed ![a", run("![a")},
        {"[a] ]( pairs", run("[a]](")},
        {"* run", run("*")},
        {"unclosed *a", run("*a ")},
        {"unclosed **a", run("**a ")},
        {"unclosed _a", run("_a ")},
        {"mixed *_ opens", run("*_a ")},
        {"closers a*", run("a* ")},
        {"~~ unclosed", run("~~a ")},
        {"~~~~ runs", run("~~~~ ")},
        {"` run", run("`")},
        {"unclosed `a", run("`a ")},
        {"growing ` runs", growingBacktickRuns},
        {"< run", run("<")},
        {"unclosed <a attr", run("<a b=")},
        {"unclosed <!--", run("<!--")},
        {"unclosed <div lines", run("<div>\n")},
        {"> run (one line)", run(">")},
        {"- chained on a line", [](std::size_t bytes) { return chainedMarkers("- ", bytes); }},
        {"* chained on a line", [](std::size_t bytes) { return chainedMarkers("* ", bytes); }},
        {"unclosed <!-- tabs", unclosedCommentThenTabs},
        {"item, spaces line", listItemThenSpaces},
        {"item, growing indents", listItemThenGrowingIndents},
        {"trailing spaces", trailingSpaces},
        {"nested > lines", deeplyNestedQuotes},
        {"nested lists", deeplyNestedList},
        {"lists in quotes", alternatingListsAndQuotes},
        {"reference defs", manyReferenceDefinitions},
        {"unresolved refs", unresolvedReferences},
        {"www. autolinks", run("www.a ")},
        {"http:// run", run("http://")},
        {"a@ e-mail run", run("a@b.")},
        {"a_b_ intraword", run("a_b_")},
        {"& entity run", run("&amp")},
        {"long table", longTable},
    };
}

}  // namespace quippa::bench
