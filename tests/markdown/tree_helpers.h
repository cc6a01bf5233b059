#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "markdown/block_parser.h"
#include "markdown/document.h"

namespace quippa::markdown::testing_support {

// Parses a text the way the entry points do.
std::unique_ptr<Document> parse(std::u16string_view markdown, Extensions extensions = 0);

// A compact picture of a tree: text runs as "text", entities as &"value",
// other elements as name(children...), e.g. p("a " em("b")).
std::string treeOf(const Document& document);
std::string treeOf(const Document& document, const Element& element);
// The tree of a text's parse, in one step.
std::string treeOf(std::u16string_view markdown, Extensions extensions = 0);

std::string utf8(std::u16string_view text);

// A text and the tree it must parse to.
struct TreeCase {
    std::u16string_view markdown;
    std::string tree;
};
// Checks every case, naming the text of each that fails.
void expectTrees(std::initializer_list<TreeCase> cases, Extensions extensions = 0);

}  // namespace quippa::markdown::testing_support
