#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arena.h"
#include "element.h"
#include "source_text.h"

namespace quippa::markdown {

// The text a parse read plus its tree of elements. The document owns the arena
// that holds every element, so the whole tree goes with it.
class Document {
public:
    explicit Document(SourceText source);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The (tab-expanded) text every range in the tree refers to.
    std::u16string_view markdown() const { return source_.text(); }
    std::span<const Range> lines() const { return source_.lines(); }
    std::u16string_view text(Range range) const {
        return markdown().substr(range.location, range.length);
    }

    const ElementList& elements() const { return elements_; }
    void setElements(const ElementList& elements) { elements_ = elements; }
    // Where the parse began each top-level element, in order (an element's
    // range need not begin there).
    const std::vector<std::uint64_t>& blockStarts() const { return blockStarts_; }
    void addBlockStart(std::uint64_t location) { blockStarts_.push_back(location); }

    Element* makeElement(ElementType type) {
        return arena_.make<Element>(arena_, type, ++elementCount_);
    }
    Arena& arena() { return arena_; }
    std::uint32_t elementCount() const { return elementCount_; }

private:
    SourceText source_;
    Arena arena_;
    ElementList elements_;
    std::vector<std::uint64_t> blockStarts_;
    std::uint32_t elementCount_ = 0;
};

}  // namespace quippa::markdown
