/*
 * Keeps the element tree's links consistent. ElementList threads elements through their own
 * previous and next sibling pointers, so linking needs no memory and each element sits in one
 * chain at a time. Element builds its child management on those lists and sets or clears parent
 * links as children join or leave. Inner ranges and link attributes are allocated in the arena the
 * element came from. descriptionOfType and description turn elements into short debugging text.
 */
#include "element.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace quippa::markdown {

std::string_view descriptionOfType(ElementType type) {
    // Indexed by the enum's value, so the order must follow ElementType; with 20 names, Table (20)
    // and later types print "unknown".
    static constexpr std::string_view Names[] = {
        "none", "header", "paragraph", "blockquote", "ol",         "ul",     "li",
        "code", "hr",     "html",      "br",         "del",        "strong", "em",
        "code", "image",  "link",      "mailto",     "definition", "entity",
    };
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(Names))) return "unknown";
    return Names[index];
}

void ElementList::append(Element* element) {
    // The element's old sibling links are overwritten, not unlinked, so it must not still be in
    // another chain.
    element->previousSibling_ = last_;
    element->nextSibling_ = nullptr;
    if (last_)
        last_->nextSibling_ = element;
    else
        first_ = element;
    last_ = element;
    ++size_;
}

void ElementList::prepend(Element* element) {
    element->previousSibling_ = nullptr;
    element->nextSibling_ = first_;
    if (first_)
        first_->previousSibling_ = element;
    else
        last_ = element;
    first_ = element;
    ++size_;
}

void ElementList::unlink(Element* element) {
    if (element->previousSibling_)
        element->previousSibling_->nextSibling_ = element->nextSibling_;
    else
        first_ = element->nextSibling_;
    if (element->nextSibling_)
        element->nextSibling_->previousSibling_ = element->previousSibling_;
    else
        last_ = element->previousSibling_;
    element->previousSibling_ = element->nextSibling_ = nullptr;
    // The element must be in this list; the count drops whether or not it was.
    --size_;
}

void ElementList::clear() {
    Element* element = first_;
    while (element) {
        Element* next = element->nextSibling_;
        element->previousSibling_ = element->nextSibling_ = nullptr;
        element = next;
    }
    first_ = last_ = nullptr;
    size_ = 0;
}

std::vector<Element*> ElementList::toVector() const {
    std::vector<Element*> result;
    result.reserve(size_);
    for (Element* element : *this) result.push_back(element);
    return result;
}

void Element::addInnerRange(Range range) {
    if (innerRangeCount_ == innerRangeCapacity_) {
        // Capacity grows 2, 4, 8 and so on; the old array is left behind and its ranges are copied
        // over.
        const std::uint32_t capacity = innerRangeCapacity_ ? innerRangeCapacity_ * 2 : 2;
        Range* grown = arena_->allocateArray<Range>(capacity);
        if (innerRangeCount_) std::memcpy(grown, innerRanges_, innerRangeCount_ * sizeof(Range));
        innerRanges_ = grown;
        innerRangeCapacity_ = capacity;
    }
    innerRanges_[innerRangeCount_++] = range;
}

void Element::setInnerRanges(std::span<const Range> ranges) {
    // Keeps the current capacity and refills from the start.
    innerRangeCount_ = 0;
    for (const Range& range : ranges) addInnerRange(range);
}

void Element::addChild(Element* child) {
    children_.append(child);
    child->parent_ = this;
}

void Element::removeChild(Element* child) {
    // The unlink happens only for this element's own children; the parent link is cleared in any
    // case.
    if (child->parent_ == this) children_.unlink(child);
    child->parent_ = nullptr;
}

Element* Element::removeLastChild() {
    // Needs at least one child: with none, last() is null.
    Element* child = children_.last();
    children_.unlink(child);
    child->parent_ = nullptr;
    return child;
}

void Element::detachChildren() {
    // Parent links are cleared here because clear leaves them as they are.
    for (Element* child : children_) child->parent_ = nullptr;
    children_.clear();
}

void Element::setChildren(std::span<Element* const> children) {
    detachChildren();
    for (Element* child : children) {
        // An element listed twice keeps its last place, as it can sit in one chain only.
        if (child->parent_ == this) children_.unlink(child);
        addChild(child);
    }
}

void Element::setChildren(const ElementList& children) {
    detachChildren();
    // Copies only the first and last pointers and the count, so this list and the caller's share
    // one chain; the sibling links are not touched.
    children_ = children;
    for (Element* child : children_) child->parent_ = this;
}

void Element::removeAllChildren() {
    detachChildren();
}

LinkAttributes& Element::attributes() {
    if (!attributes_) attributes_ = arena_->make<LinkAttributes>();
    return *attributes_;
}

std::string Element::description() const {
    char buffer[160];
    // Output longer than the 160-byte buffer is cut off.
    std::snprintf(buffer, sizeof buffer,
                  "<Element: %p; type=%.*s; range={%" PRIu64 ", %" PRIu64 "}>",
                  static_cast<const void*>(this), static_cast<int>(descriptionOfType(type_).size()),
                  descriptionOfType(type_).data(), range_.location, range_.length);
    return buffer;
}

}  // namespace quippa::markdown
