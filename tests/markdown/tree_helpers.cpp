/*
 * Builds compact text forms of parsed documents for the tests. parse runs a fresh BlockParser with
 * the given extensions. treeOf writes each element as a short name followed by its children in
 * parentheses, and writes text as quoted UTF-8. expectTrees compares the tree of each case and
 * prints the markdown when a case fails.
 */
#include "tree_helpers.h"

#include <gtest/gtest.h>

#include "markdown/utf_conversion.h"

namespace quippa::markdown::testing_support {

namespace {

// A header adds its level, as in h2. Types not listed here show as "?".
std::string nameOf(const Element& element) {
    switch (element.type()) {
        case ElementType::Header:
            return std::string("h").append(std::to_string(element.level()));
        case ElementType::Paragraph:
            return "p";
        case ElementType::Blockquote:
            return "blockquote";
        case ElementType::NumberedList:
            return "ol";
        case ElementType::BulletedList:
            return "ul";
        case ElementType::ListItem:
            return "li";
        case ElementType::CodeBlock:
            return "codeblock";
        case ElementType::HorizontalRule:
            return "hr";
        case ElementType::HTML:
            return "html";
        case ElementType::LineBreak:
            return "br";
        case ElementType::Strikethrough:
            return "del";
        case ElementType::Strong:
            return "strong";
        case ElementType::Em:
            return "em";
        case ElementType::CodeSpan:
            return "code";
        case ElementType::Image:
            return "img";
        case ElementType::Link:
            return "a";
        case ElementType::MailTo:
            return "mailto";
        case ElementType::Definition:
            return "def";
        case ElementType::Table:
            return "table";
        case ElementType::TableHeader:
            return "thead";
        case ElementType::TableHeaderCell:
            return "th";
        case ElementType::TableRow:
            return "tr";
        case ElementType::TableRowCell:
            return "td";
        default:
            return "?";
    }
}

}  // namespace

std::unique_ptr<Document> parse(std::u16string_view markdown, Extensions extensions) {
    // A new parser is made for each call, so no state carries over from one case to the next.
    BlockParser parser(extensions);
    return parser.parseMarkdown(markdown);
}

std::string utf8(std::u16string_view text) {
    std::string result;
    appendUTF16AsUTF8(text, result);
    return result;
}

std::string treeOf(const Document& document, const Element& element) {
    std::string tree;
    // Plain text prints the source text of its range. An entity prints its stored string behind
    // '&', so &"&lt;" stands for an escaped '<'. Neither kind prints children.
    if (element.type() == ElementType::None || element.type() == ElementType::Entity) {
        if (element.type() == ElementType::Entity) tree.push_back('&');
        tree.push_back('"');
        tree.append(element.type() == ElementType::None
                        ? utf8(document.text(element.range()))
                        : utf8(element.stringValue().value_or(u"")));
        tree.push_back('"');
        return tree;
    }
    tree = nameOf(element);
    // An element with no children prints its bare name, such as hr or br.
    if (element.children().empty()) return tree;
    tree += "(";
    for (const Element* child : element.children()) {
        // Children are separated by one space. The first child is found by pointer comparison and
        // gets no leading space.
        if (child != element.children().first()) tree += " ";
        tree += treeOf(document, *child);
    }
    return tree + ")";
}

std::string treeOf(const Document& document) {
    std::string tree;
    // Top-level elements are joined by spaces, so an empty document gives "".
    for (const Element* element : document.elements()) {
        if (!tree.empty()) tree += " ";
        tree += treeOf(document, *element);
    }
    return tree;
}

std::string treeOf(std::u16string_view markdown, Extensions extensions) {
    // The parsed document is freed when treeOf returns, and the returned string holds copies of
    // its text.
    return treeOf(*parse(markdown, extensions));
}

void expectTrees(std::initializer_list<TreeCase> cases, Extensions extensions) {
    for (const TreeCase& c : cases)
        EXPECT_EQ(treeOf(c.markdown, extensions), c.tree) << utf8(c.markdown);
}

}  // namespace quippa::markdown::testing_support
