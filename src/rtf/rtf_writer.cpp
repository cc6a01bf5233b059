/*
 * Converts QTextDocument content into RTF by walking frames, tables, blocks and fragments. It
 * appends control words to m_body and registers each font family in m_fonts on first use.
 * appendDocument may be called several times, and every call adds to the same body and font table.
 * rtf() wraps them with the header, the font table and a colour table. Each paragraph goes through
 * writeParagraph for its formatting and list marker, then writeRuns. writeRuns writes one group
 * per fragment with runFormat's character controls and wraps links in HYPERLINK fields.
 */
#include "rtf_writer.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cmath>

#include "rtf_text.h"

namespace quippa::rtf {

namespace {

// Qt measures margins in pixels at 96 per inch; RTF in twips (1440 per inch).
constexpr int TwipsPerPixel = 15;
// Each list level moves the text two of these steps (720 twips, half an inch), and the marker
// hangs one step to the left of it.
constexpr int ListIndentTwips = 360;
// Tables share the width of a letter page's text, 6.5 inches.
constexpr int TableWidthTwips = 9360;

// Headings carry a size step (-2 to 3) instead of a size.
double sizeFactor(int adjustment) {
    // Steps outside -2..3 are clamped, so 5 reads as 3 and doubles the size; 0, which is also what
    // a missing property reads as, gives 1.0.
    switch (std::clamp(adjustment, -2, 3)) {
        case -2:
            return 0.67;
        case -1:
            return 0.83;
        case 1:
            return 1.17;
        case 2:
            return 1.5;
        case 3:
            return 2.0;
        default:
            return 1.0;
    }
}

// Tried in order: the format's point size, then its pixel size at 0.75 points per pixel (16 px
// gives 12 pt), then the document font's point size, then its pixel size, and finally 12 pt.
double basePointSize(const QTextDocument& document, const QTextCharFormat& format) {
    if (format.fontPointSize() > 0) return format.fontPointSize();
    const int pixels = format.intProperty(QTextFormat::FontPixelSize);
    if (pixels > 0) return pixels * 0.75;
    const QFont font = document.defaultFont();
    if (font.pointSizeF() > 0) return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() * 0.75 : 12.0;
}

QString familyOf(const QTextDocument& document, const QTextCharFormat& format) {
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
    // A fixed-pitch run with no family of its own gets the generic name Monospace rather than the
    // document font.
    if (format.fontFixedPitch()) return QStringLiteral("Monospace");
    return document.defaultFont().family();
}

QString bulletFor(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListCircle:
            return QStringLiteral(u"\u25E6");
        case QTextListFormat::ListSquare:
            return QStringLiteral(u"\u25AA");
        default:
            return QStringLiteral(u"\u2022");
    }
}

// Disc, circle and square lists get a bullet glyph. Other styles use Qt's item text for the block
// and fall back to a disc bullet when that text is empty.
QString listMarker(const QTextList& list, const QTextBlock& block) {
    const QTextListFormat::Style style = list.format().style();
    if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
        style == QTextListFormat::ListSquare)
        return bulletFor(style);
    const QString marker = list.itemText(block);
    return marker.isEmpty() ? bulletFor(QTextListFormat::ListDisc) : marker;
}

// Rounds to the nearest integer: \fs for 10.5 points is written as \fs21.
QByteArray numbered(const char* control, double value) {
    return control + QByteArray::number(static_cast<int>(std::lround(value)));
}

// Flattens nested frames inside a cell into one list of paragraphs in document order; a nested
// table's blocks are listed like any others.
void collectBlocks(const QTextFrame::iterator& begin, QList<QTextBlock>& blocks) {
    for (QTextFrame::iterator it = begin; !it.atEnd(); ++it) {
        if (it.currentFrame())
            collectBlocks(it.currentFrame()->begin(), blocks);
        else if (it.currentBlock().isValid())
            blocks.append(it.currentBlock());
    }
}

}  // namespace

void RtfWriter::appendDocument(const QTextDocument& document) {
    writeFrame(document, document.rootFrame(), true);
}

// Tables go to writeTable, other child frames are written inline by recursion, and each block
// becomes a paragraph ended with \par.
void RtfWriter::writeFrame(const QTextDocument& document, const QTextFrame* frame, bool isRoot) {
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child))
                writeTable(document, *table);
            else
                writeFrame(document, child, false);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid()) continue;
        QTextFrame::iterator next = it;
        ++next;
        // A trailing line feed ends the paragraph before; it opens no new one.
        if (isRoot && next.atEnd() && block.length() <= 1 && block != document.begin()) continue;
        writeParagraph(document, block, false);
        m_body += "\\par\n";
    }
}

void RtfWriter::writeTable(const QTextDocument& document, const QTextTable& table) {
    // A table with zero columns still gets one cell per row. Widths split 9360 twips evenly: three
    // columns put the right edges at 3120, 6240 and 9360.
    const int columns = std::max(1, table.columns());
    const int cellWidth = TableWidthTwips / columns;
    for (int row = 0; row < table.rows(); ++row) {
        m_body += "\\trowd\\trgaph108\\trleft0";
        for (int column = 0; column < columns; ++column) {
            m_body +=
                "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
            m_body += numbered("\\cellx", cellWidth * (column + 1));
        }
        m_body += '\n';
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            QList<QTextBlock> blocks;
            // A cell spanning several places is written once, at its start.
            if (cell.isValid() && cell.row() == row && cell.column() == column)
                collectBlocks(cell.begin(), blocks);
            // Empty cells and the covered places of a merged cell still write an empty \cell, so
            // each row has as many cells as \cellx entries.
            if (blocks.isEmpty()) {
                m_body += "\\pard\\plain\\intbl\\cell\n";
                continue;
            }
            for (qsizetype i = 0; i < blocks.size(); ++i) {
                writeParagraph(document, blocks[i], true);
                // Paragraphs inside a cell are separated by \par, and the last one ends the cell
                // with \cell instead.
                m_body += i + 1 < blocks.size() ? "\\par\n" : "\\cell\n";
            }
        }
        m_body += "\\row\n";
    }
    // Resets paragraph state so that text after the table is not read as being inside it.
    m_body += "\\pard\\plain\n";
}

void RtfWriter::writeParagraph(const QTextDocument& document, const QTextBlock& block,
                               bool inTable) {
    const QTextBlockFormat format = block.blockFormat();
    m_body += "\\pard\\plain";
    if (inTable) m_body += "\\intbl";
    // Left and other alignments write nothing, which leaves RTF's default left alignment.
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (alignment & Qt::AlignRight)
        m_body += "\\qr";
    else if (alignment & Qt::AlignJustify)
        m_body += "\\qj";

    // Pixels become twips at 15 per pixel. The indent level multiplies the document's indent
    // width: level 1 with a width of 40 px gives 600 twips.
    double left = format.leftMargin() * TwipsPerPixel +
                  format.indent() * document.indentWidth() * TwipsPerPixel;
    double first = format.textIndent() * TwipsPerPixel;
    const QTextList* list = block.textList();
    if (list) {
        // A list item replaces the block's text indent with a hanging marker: level 1 with no
        // margin gives \li720\fi-360.
        left += std::max(1, list->format().indent()) * ListIndentTwips * 2;
        first = -ListIndentTwips;
    }
    if (left > 0) m_body += numbered("\\li", left);
    if (first != 0) m_body += numbered("\\fi", first);
    if (format.rightMargin() > 0) m_body += numbered("\\ri", format.rightMargin() * TwipsPerPixel);
    if (format.topMargin() > 0) m_body += numbered("\\sb", format.topMargin() * TwipsPerPixel);
    if (format.bottomMargin() > 0)
        m_body += numbered("\\sa", format.bottomMargin() * TwipsPerPixel);
    // A horizontal rule is drawn as a bottom border under its paragraph.
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        m_body += "\\brdrb\\brdrs\\brdrw10\\brsp20";
    // The space ends the last control word, so the text that follows is not read as part of it.
    m_body += ' ';

    if (list) {
        // The marker takes the block's character format and is followed by a tab to the text
        // indent.
        m_body += '{' + runFormat(document, block.charFormat()) + ' ';
        m_body += escapedText(listMarker(*list, block)) + "\\tab}";
    }
    writeRuns(document, block);
}

void RtfWriter::writeRuns(const QTextDocument& document, const QTextBlock& block) {
    QString openLink;
    // Closes both the \fldrslt group and the \field group of the open link.
    const auto closeLink = [&] {
        if (openLink.isEmpty()) return;
        m_body += "}}";
        openLink.clear();
    };
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        const QTextCharFormat format = fragment.charFormat();
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        // Adjacent fragments with the same target share one field. A new target, or leaving a
        // link, closes the open field first.
        if (href != openLink) {
            closeLink();
            if (!href.isEmpty()) {
                m_body += "{\\field{\\*\\fldinst HYPERLINK \"" + escapedFieldArgument(href) +
                          "\"}{\\fldrslt ";
                openLink = href;
            }
        }
        m_body += '{' + runFormat(document, format);
        if (!href.isEmpty()) m_body += format.fontUnderline() ? "\\cf1" : "\\ul\\cf1";
        m_body += ' ' + escapedText(fragment.text()) + '}';
    }
    closeLink();
}

QByteArray RtfWriter::runFormat(const QTextDocument& document, const QTextCharFormat& format) {
    QByteArray controls =
        "\\f" + QByteArray::number(fontIndex(familyOf(document, format), format.fontFixedPitch()));
    const double points = basePointSize(document, format) *
                          sizeFactor(format.intProperty(QTextFormat::FontSizeAdjustment));
    controls += numbered("\\fs", points * 2);
    // Weights from DemiBold (600) up are written as bold.
    if (format.fontWeight() >= QFont::DemiBold) controls += "\\b";
    if (format.fontItalic()) controls += "\\i";
    if (format.fontUnderline()) controls += "\\ul";
    if (format.fontStrikeOut()) controls += "\\strike";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) controls += "\\super";
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) controls += "\\sub";
    return controls;
}

// Fonts are matched by family name only, so the first use decides whether an entry is fixed pitch.
// Indices follow the order of first use.
int RtfWriter::fontIndex(const QString& family, bool fixedPitch) {
    const qsizetype index = m_fonts.indexOf(family);
    if (index >= 0) return static_cast<int>(index);
    m_fonts.append(family);
    // An entry is fixed pitch if the format says so or if its name contains mono or courier, in
    // any case.
    m_fixedPitch.append(fixedPitch || family.contains(QLatin1String("mono"), Qt::CaseInsensitive) ||
                        family.contains(QLatin1String("courier"), Qt::CaseInsensitive));
    return static_cast<int>(m_fonts.size() - 1);
}

QByteArray RtfWriter::rtf() const {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + (m_fixedPitch[i] ? "\\fmodern" : "\\fnil") + ' ' +
               escapedFontName(m_fonts[i]) + ";}";
    }
    // When no run used a font, one entry still defines the font 0 that \deff0 names.
    if (m_fonts.isEmpty()) out += "{\\f0\\fnil Helvetica;}";
    // Entry 0 of the colour table is empty, meaning the automatic colour; entry 1 is the blue used
    // for links.
    out += "}\n{\\colortbl;\\red0\\green0\\blue238;}\n";
    out += m_body;
    out += "}\n";
    return out;
}

}  // namespace quippa::rtf
