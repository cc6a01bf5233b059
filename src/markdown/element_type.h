/*
 * Fixes the numeric values of the element types and table cell alignments. descriptionOfType
 * indexes its name table by the ElementType value, so new values go at the end.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace quippa::markdown {

enum class ElementType : std::int32_t {
    None = 0,
    Header = 1,
    Paragraph = 2,
    Blockquote = 3,
    NumberedList = 4,
    BulletedList = 5,
    ListItem = 6,
    CodeBlock = 7,
    HorizontalRule = 8,
    HTML = 9,
    LineBreak = 10,
    Strikethrough = 11,
    Strong = 12,
    Em = 13,
    CodeSpan = 14,
    Image = 15,
    Link = 16,
    MailTo = 17,
    Definition = 18,
    Entity = 19,
    // The table types from here on have no short name.
    Table = 20,
    TableHeader = 21,
    TableHeaderCell = 22,
    TableRow = 23,
    TableRowCell = 24,
};

enum class TableCellAlignment : std::int64_t {
    None = 0,
    Left = 1,
    Center = 2,
    Right = 3,
};

// The short name `Element::description` prints; "unknown" for the table types.
std::string_view descriptionOfType(ElementType type);

}  // namespace quippa::markdown
