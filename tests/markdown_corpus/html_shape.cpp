/*
 * Walks an HTML string from one "<" to the next, reading each tag's name and skipping its
 * attributes, and keeps a stack of open container elements so that each closing tag must match the
 * innermost one. Void tags are never pushed and may not appear in a closing form. The first
 * problem found ends the walk and is returned with a slice of the text around it; an empty result
 * means none was found.
 */
#include "html_shape.h"

#include <set>
#include <vector>

namespace quippa::testing {
namespace {

const std::set<std::string>& containerTags() {
    static const std::set<std::string> tags{"p",     "h1",         "h2",     "h3", "h4", "h5",
                                            "h6",    "blockquote", "ol",     "ul", "li", "pre",
                                            "code",  "del",        "strong", "em", "a",  "table",
                                            "thead", "tbody",      "tr",     "th", "td"};
    return tags;
}

const std::set<std::string>& voidTags() {
    static const std::set<std::string> tags{"br", "hr", "img"};
    return tags;
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Shows up to 120 bytes starting 60 before the tag, or from the start when the tag is nearer;
// substr stops at the end of the text.
std::string around(const std::string& html, std::size_t position) {
    const std::size_t start = position < 60 ? 0 : position - 60;
    return " at offset " + std::to_string(position) + ": ..." + html.substr(start, 120) + "...";
}

}  // namespace

std::string shapeProblem(const std::string& html, bool foreignTagsAllowed) {
    std::vector<std::string> open;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at)) {
        const std::size_t tagStart = at;
        const bool closing = at + 1 < html.size() && html[at + 1] == '/';
        std::size_t cursor = at + (closing ? 2 : 1);
        const std::size_t nameStart = cursor;
        while (cursor < html.size() && isNameCharacter(html[cursor])) ++cursor;
        // A "<" followed by no letter or digit gives an empty name, which is unknown, so text like
        // "a < b" fails unless foreign tags are allowed.
        const std::string name = html.substr(nameStart, cursor - nameStart);
        const bool known = containerTags().count(name) > 0 || voidTags().count(name) > 0;
        if (!known) {
            if (foreignTagsAllowed) {
                // Resumes one past the "<", so the rest of a foreign tag is scanned as text and a
                // "<" inside its attributes is read as another tag start.
                at = tagStart + 1;
                continue;
            }
            return "unexpected '<" + (closing ? "/" : std::string()) + name + "'" +
                   around(html, tagStart);
        }
        // Attribute values may hold '>' and '<' (they are not escaped there).
        char quote = 0;
        // A quote opened inside the tag hides every ">" until the same quote closes it, so
        // title="a>b" does not end the tag early.
        while (cursor < html.size() && (quote != 0 || html[cursor] != '>')) {
            if (quote == 0 && (html[cursor] == '"' || html[cursor] == '\'')) {
                quote = html[cursor];
            } else if (quote != 0 && html[cursor] == quote) {
                quote = 0;
            }
            ++cursor;
        }
        if (cursor == html.size()) return "unterminated tag" + around(html, tagStart);
        at = cursor + 1;
        if (voidTags().count(name) > 0) {
            if (closing) return "closing tag for void '" + name + "'" + around(html, tagStart);
            continue;
        }
        if (!closing) {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return "'</" + name + ">' closes '" + (open.empty() ? "nothing" : open.back()) + "'" +
                   around(html, tagStart);
        } else {
            open.pop_back();
        }
    }
    // Only the innermost unclosed element is named.
    if (!open.empty()) return "'" + open.back() + "' is never closed";
    return {};
}

}  // namespace quippa::testing
