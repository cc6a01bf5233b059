#pragma once

#include <string>
#include <vector>

#include "document.h"

namespace quippa::markdown {

// Writes a document's tree as an HTML fragment in one pass, copying text runs
// from the document by range. All escaping of body text was decided by the
// parsers; only attribute values and e-mail addresses are encoded here.
class HTMLGenerator {
public:
    std::u16string generateHTML(const Document& document) const;
    // The same HTML, encoded as UTF-8 while it is written.
    std::string generateUTF8HTML(const Document& document) const;
    // The HTML of each top-level element by itself, in order: joined, they are
    // generateHTML's result.
    std::vector<std::u16string> generateBlockHTML(const Document& document) const;
};

}  // namespace quippa::markdown
