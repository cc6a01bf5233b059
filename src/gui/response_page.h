#pragma once

#include <QString>

#include "core/appearance.h"

namespace quippa {

// What the answer page looks like: the panel's appearance and the chat font.
struct PageStyle {
    Appearance appearance = Appearance::Light;
    QString fontFamily;
    double pointSize = 14.0;
};

// The style block that starts every page: font, size and the colours of the
// appearance (none for Appearance::None).
QString styleBlock(const PageStyle& style);

// The page for an answer: the style block followed by the answer's Markdown
// converted with the chat extensions.
QString markDownToHTML(const QString& markdown, const PageStyle& style);

// The answer's HTML for another application's document (paste-back): the
// page's font, none of its colours, so the text reads on that document's own
// background whatever the panel's appearance.
QString markDownToPastedHTML(const QString& markdown, const PageStyle& style);

// A script that replaces the document body with the page, returning an empty
// string on success and the error's text otherwise.
QString bodyReplacementScript(const QString& page);

// The text as a double-quoted script string literal that reads back exactly.
QString scriptStringLiteral(const QString& text);

}  // namespace quippa
