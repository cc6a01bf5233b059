#include "rtf_document.h"

#include <QTextDocument>

#include "rtf_writer.h"

namespace quippa::rtf {

namespace {

void appendPlainText(RtfWriter& writer, const QString& text, const QFont& font) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    writer.appendDocument(document);
}

void appendHtml(RtfWriter& writer, const QString& html, const QFont& font) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(html);
    writer.appendDocument(document);
}

}  // namespace

QByteArray rtfFromHtml(const QString& html, const QFont& font) {
    RtfWriter writer;
    appendHtml(writer, html, font);
    return writer.rtf();
}

QByteArray exchangeAsRtf(const QString& head, const QString& answerHtml, const QString& tail,
                         const QFont& chatFont) {
    RtfWriter writer;
    appendPlainText(writer, head, chatFont);
    appendHtml(writer, answerHtml, chatFont);
    appendPlainText(writer, tail, chatFont);
    return writer.rtf();
}

}  // namespace quippa::rtf
