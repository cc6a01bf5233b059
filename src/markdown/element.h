#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "arena.h"
#include "element_type.h"
#include "range.h"

namespace quippa::markdown {

class Element;

// An ordered chain of elements linked through their sibling links. An element
// is in at most one chain at a time: a parent's children or a parser's result.
class ElementList {
public:
    class Iterator {
    public:
        using value_type = Element*;
        using difference_type = std::ptrdiff_t;
        explicit Iterator(Element* element = nullptr) : element_(element) {}
        Element* operator*() const { return element_; }
        Iterator& operator++();
        Iterator operator++(int) {  // with the typedefs, makes it a standard input iterator
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator&) const = default;

    private:
        Element* element_;
    };

    Element* first() const { return first_; }
    Element* last() const { return last_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(); }

    void append(Element* element);
    void prepend(Element* element);
    // Unlinks the element, which must be in this list.
    void unlink(Element* element);
    // Empties the list, unlinking every element (their parent links stay).
    void clear();
    std::vector<Element*> toVector() const;

private:
    Element* first_ = nullptr;
    Element* last_ = nullptr;
    std::size_t size_ = 0;
};

// Reference attributes, kept apart because few elements have any.
struct LinkAttributes {
    std::optional<std::u16string_view> href;
    std::optional<std::u16string_view> title;
    std::optional<std::u16string_view> identifier;
    std::optional<std::u16string_view> language;
};

// One node of a document's tree. Elements live in their document's arena and
// never own text: texts are views of the document's text, of the arena
// (Arena::copy) or of static literals.
class Element {
public:
    Element(Arena& arena, ElementType type, std::uint32_t index)
        : arena_(&arena), type_(type), index_(index) {}
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Its number among the elements of its document, from 1 in the order they
    // were made: a parser's tables name an element by it.
    std::uint32_t index() const { return index_; }
    ElementType type() const { return type_; }
    void setType(ElementType type) { type_ = type; }
    Range range() const { return range_; }
    void setRange(Range range) { range_ = range; }
    TableCellAlignment alignment() const { return alignment_; }
    void setAlignment(TableCellAlignment alignment) { alignment_ = alignment; }
    std::uint64_t level() const { return level_; }
    void setLevel(std::uint64_t level) { level_ = level; }

    std::span<const Range> innerRanges() const { return {innerRanges_, innerRangeCount_}; }
    void addInnerRange(Range range);
    void removeLastInnerRange() { --innerRangeCount_; }
    void setInnerRanges(std::span<const Range> ranges);

    Element* parent() const { return parent_; }
    const ElementList& children() const { return children_; }
    Element* nextSibling() const { return nextSibling_; }
    void addChild(Element* child);
    // Removes the element if it is a child; its parent link is cleared either way.
    void removeChild(Element* child);
    Element* removeLastChild();
    void setChildren(std::span<Element* const> children);
    // Takes over the elements of a parser's result list.
    void setChildren(const ElementList& children);
    void removeAllChildren();

    const std::optional<std::u16string_view>& stringValue() const { return stringValue_; }
    void setStringValue(std::optional<std::u16string_view> value) { stringValue_ = value; }
    std::optional<std::u16string_view> href() const {
        return attributes_ ? attributes_->href : std::nullopt;
    }
    std::optional<std::u16string_view> title() const {
        return attributes_ ? attributes_->title : std::nullopt;
    }
    std::optional<std::u16string_view> identifier() const {
        return attributes_ ? attributes_->identifier : std::nullopt;
    }
    std::optional<std::u16string_view> language() const {
        return attributes_ ? attributes_->language : std::nullopt;
    }
    void setHref(std::optional<std::u16string_view> value) { attributes().href = value; }
    void setTitle(std::optional<std::u16string_view> value) { attributes().title = value; }
    void setIdentifier(std::optional<std::u16string_view> value) {
        attributes().identifier = value;
    }
    void setLanguage(std::optional<std::u16string_view> value) { attributes().language = value; }

    // "<Element: 0x...; type=header; range={0, 5}>"
    std::string description() const;

private:
    friend class ElementList;

    LinkAttributes& attributes();
    void detachChildren();

    Arena* arena_;
    ElementType type_;
    std::uint32_t index_;
    TableCellAlignment alignment_ = TableCellAlignment::None;
    std::uint64_t level_ = 0;
    Range range_;
    Range* innerRanges_ = nullptr;
    std::uint32_t innerRangeCount_ = 0;
    std::uint32_t innerRangeCapacity_ = 0;
    Element* parent_ = nullptr;
    Element* nextSibling_ = nullptr;
    Element* previousSibling_ = nullptr;
    ElementList children_;
    std::optional<std::u16string_view> stringValue_;
    LinkAttributes* attributes_ = nullptr;
};

inline ElementList::Iterator& ElementList::Iterator::operator++() {
    element_ = element_->nextSibling();
    return *this;
}

}  // namespace quippa::markdown
