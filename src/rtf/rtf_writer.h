#pragma once

#include <QByteArray>
#include <QStringList>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextFrame;
class QTextTable;

namespace quippa::rtf {

// Writes rich text documents, one after the other, as one RTF 1.x document:
// fonts and sizes, bold, italic, underline, strikethrough, super- and
// subscript, links as HYPERLINK fields, list markers, indents (quotes), rules
// and tables. The output is 7-bit ASCII.
class RtfWriter {
public:
    // Appends the document's paragraphs; a document that ends with an empty
    // paragraph (a text ending in a line feed) ends the paragraph before it.
    void appendDocument(const QTextDocument& document);

    // The whole RTF document written so far.
    QByteArray rtf() const;

private:
    void writeFrame(const QTextDocument& document, const QTextFrame* frame, bool isRoot);
    void writeTable(const QTextDocument& document, const QTextTable& table);
    void writeParagraph(const QTextDocument& document, const QTextBlock& block, bool inTable);
    void writeRuns(const QTextDocument& document, const QTextBlock& block);
    QByteArray runFormat(const QTextDocument& document, const QTextCharFormat& format);
    int fontIndex(const QString& family, bool fixedPitch);

    QByteArray m_body;
    QStringList m_fonts;
    QList<bool> m_fixedPitch;
};

}  // namespace quippa::rtf
