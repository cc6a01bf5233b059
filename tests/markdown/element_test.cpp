/*
 * Tests the element tree's building blocks: an element's default state, how adding, replacing and
 * removing children keeps each child's parent link in step, how inner ranges grow and shrink, and
 * what the text description holds. Every test makes its elements through one fixture document over
 * a ten-character text, so ranges have real text to point into.
 */
#include "markdown/element.h"

#include <gtest/gtest.h>

#include <regex>

#include "markdown/document.h"

namespace quippa::markdown {
namespace {

class ElementTest : public testing::Test {
protected:
    Document document{SourceText::fromUTF16(u"0123456789")};
    // Each test builds all its elements through this one document; the type defaults to None, as
    // the first test expects.
    Element* make(ElementType type = ElementType::None) { return document.makeElement(type); }
};

TEST_F(ElementTest, ANewElementIsEmpty) {
    const Element* element = make();
    EXPECT_EQ(element->type(), ElementType::None);
    EXPECT_EQ(element->alignment(), TableCellAlignment::None);
    EXPECT_EQ(element->level(), 0u);
    EXPECT_EQ(element->range(), (Range{0, 0}));
    EXPECT_TRUE(element->innerRanges().empty());
    EXPECT_TRUE(element->children().empty());
    EXPECT_FALSE(element->href() || element->title() || element->identifier() ||
                 element->stringValue() || element->language() || element->parent());
}

TEST_F(ElementTest, SetChildrenKeepsSharedChildrenAttached) {
    Element* parent = make();
    Element* a = make();
    Element* b = make();
    Element* c = make();
    parent->addChild(a);
    parent->addChild(b);
    // Replacing {a, b} with {b, c}: a drops out and loses its parent, b is in both lists and stays
    // attached, and c is newly attached.
    Element* const replacement[] = {b, c};
    parent->setChildren(replacement);
    EXPECT_EQ(parent->children().toVector(), (std::vector<Element*>{b, c}));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), parent);
    EXPECT_EQ(c->parent(), parent);
}

TEST_F(ElementTest, RemoveChildClearsTheParentEvenOfAStranger) {
    Element* parent = make();
    Element* child = make();
    Element* stranger = make();
    Element* otherParent = make();
    parent->addChild(child);
    otherParent->addChild(stranger);
    // Stranger is not a child of parent, yet its parent link is cleared while otherParent still
    // lists it; the checks below pin down that behaviour.
    parent->removeChild(stranger);
    EXPECT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(otherParent->children().size(), 1u);
    EXPECT_EQ(stranger->parent(), nullptr);
    EXPECT_EQ(parent->removeLastChild(), child);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(ElementTest, InnerRangesGrowAndShrink) {
    Element* element = make();
    // Nine ranges {0,1} to {8,1}; dropping the last leaves eight, the last of them {7,1}.
    for (std::uint64_t i = 0; i < 9; ++i) element->addInnerRange(Range{i, 1});
    element->removeLastInnerRange();
    ASSERT_EQ(element->innerRanges().size(), 8u);
    EXPECT_EQ(element->innerRanges()[7], (Range{7, 1}));
}

TEST_F(ElementTest, DescriptionNamesTypeAndRange) {
    Element* header = make(ElementType::Header);
    header->setRange(Range{2, 5});
    // The address is printed in lower-case hex, the type by its lower-case name and the range as
    // {location, length}.
    EXPECT_TRUE(std::regex_match(
        header->description(), std::regex("<Element: 0x[0-9a-f]+; type=header; range=\\{2, 5\\}>")))
        << header->description();
    // TableRow has no name of its own and prints as "unknown", while Entity does have one.
    EXPECT_NE(make(ElementType::TableRow)->description().find("type=unknown"), std::string::npos);
    EXPECT_NE(make(ElementType::Entity)->description().find("type=entity"), std::string::npos);
}

}  // namespace
}  // namespace quippa::markdown
