#include "rtf_document.h"

#include <QRegularExpression>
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

// Qt's HTML reader knows strikethrough as <s> only, and turns the line feed
// after the last element into a stray space at the end of the text.
QString htmlForQt(const QString& html) {
    static const QRegularExpression deletion(QStringLiteral("<(/?)del\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString readable = html;
    readable.replace(deletion, QStringLiteral("<\\1s"));
    qsizetype end = readable.size();
    while (end > 0 && readable[end - 1].isSpace()) --end;
    readable.truncate(end);
    return readable;
}

void appendHtml(RtfWriter& writer, const QString& html, const QFont& font) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(htmlForQt(html));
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
