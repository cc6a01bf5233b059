// Tables of the block parser.
#include "block_parser.h"

namespace quippa::markdown {

// Entered at the candidate header line; the line below it must be a separator, and at least one
// body row must follow, or no table results.
Element* BlockParser::parseTable(Scanner& scanner) {
    std::optional<std::vector<TableCellAlignment>> columns;
    {
        // The separator line is read first; the table starts at the header line.
        const ScannerTransaction separator(scanner);
        // The transaction is never kept, so the scanner is back at the header line once the
        // separator has been read.
        scanner.advanceToNextLine();
        columns = parseTableHeader(scanner);
    }
    // A separator without columns (a blank line, a lone bar) makes no table.
    if (!columns || columns->empty()) return nullptr;

    Element* header = parseTableRow(scanner, *columns);
    if (!header) return nullptr;
    header->setType(ElementType::TableHeader);
    for (Element* cell : header->children()) cell->setType(ElementType::TableHeaderCell);
    // parseTableRow has already moved past the header, so this skips the separator line.
    scanner.advanceToNextLine();

    ElementList rows;
    rows.append(header);
    while (!scanner.atEndOfString()) {
        // A line that is not a row is rolled back and ends the table.
        ScannerTransaction line(scanner);
        Element* row = parseTableRow(scanner, *columns);
        line.commit(row != nullptr);
        if (!row) break;
        rows.append(row);
    }
    // A header with no body row makes no table.
    if (rows.size() < 2) return nullptr;
    Element* table = makeElement(ElementType::Table);
    table->setChildren(rows);
    table->setRange(rangeFromStart(scanner));
    return table;
}

std::optional<std::vector<TableCellAlignment>> BlockParser::parseTableHeader(Scanner& scanner) {
    // One optional leading bar; each column is then an optional ":", at least three "-" and an
    // optional ":". For "| :-- | ---: |" the dashes of ":--" number two, so the whole line fails.
    scanner.skipWhitespace();
    if (scanner.nextCharacter() == u'|' && !scanner.atEndOfLine()) scanner.advance();
    scanner.skipWhitespace();
    std::vector<TableCellAlignment> columns;
    while (!scanner.atEndOfLine()) {
        const bool left = scanner.nextCharacter() == u':';
        if (left) scanner.advance();
        if (scanner.skipWhile([](char16_t c) { return c == u'-'; }) < 3) return std::nullopt;
        // A colon that is the last character of the line is not consumed as an alignment mark.
        const bool right = scanner.nextCharacter() == u':' && !scanner.atEndOfLine();
        if (right) scanner.advance();
        // ":---:" gives Center, ":---" Left, "---:" Right and "---" None.
        columns.push_back(left && right ? TableCellAlignment::Center
                          : left        ? TableCellAlignment::Left
                          : right       ? TableCellAlignment::Right
                                        : TableCellAlignment::None);
        scanner.skipWhitespace();
        // A bar at the very end of the line stops the loop without being consumed, and so does any
        // character other than a bar.
        if (scanner.nextCharacter() != u'|' || scanner.atEndOfLine()) break;
        scanner.advance();
        scanner.skipWhitespace();
    }
    // Any other text left on the line rejects the whole separator.
    if (!scanner.atEndOfLine()) return std::nullopt;
    return columns;
}

Element* BlockParser::parseTableRow(Scanner& scanner, std::span<const TableCellAlignment> columns) {
    // The cells are read with a scanner limited to this one line, so no span can run into the next
    // line.
    const Range line[1] = {scanner.currentRange()};
    Scanner cellScanner(document_->markdown(), line);
    const auto skipBars = [&cellScanner] {
        cellScanner.skipWhile([](char16_t c) { return c == u'|' || isWhitespace(c); });
    };
    skipBars();
    std::optional<ElementList> cells = spanParser_.parseSpansInTableColumns(columns, cellScanner);
    skipBars();
    // The row fails if the span parser cannot fill the columns or text remains after the trailing
    // bars; the outer scanner then stays on the line.
    if (!cells || !cellScanner.atEndOfLine()) return nullptr;
    scanner.advanceToNextLine();
    Element* row = makeElement(ElementType::TableRow);
    row->setChildren(*cells);
    row->setRange(rangeFromStart(scanner));
    return row;
}

}  // namespace quippa::markdown
