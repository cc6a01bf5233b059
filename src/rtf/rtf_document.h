#pragma once

#include <QByteArray>
#include <QString>

class QFont;

namespace quippa::rtf {

// An HTML page, as Qt's rich text reads it, as an RTF document; text without
// a font of its own is in the given font.
QByteArray rtfFromHtml(const QString& html, const QFont& font);

// An exchange as one RTF document: the head (the prompt and its tags) and the
// tail in the chat font, the answer's page between them.
QByteArray exchangeAsRtf(const QString& head, const QString& answerHtml, const QString& tail,
                         const QFont& chatFont);

}  // namespace quippa::rtf
