#pragma once

#include <string>

namespace quippa::testing {

// Checks that `html` is made only of the tags our Markdown engine writes (for a text without
// raw HTML) and that they nest properly: every "<" starts such a tag, every opened element
// is closed in order. Returns an empty string when it is, else a description with context.
// With `foreignTagsAllowed`, tags of other names (raw HTML the text held) are skipped.
std::string shapeProblem(const std::string& html, bool foreignTagsAllowed = false);

}  // namespace quippa::testing
