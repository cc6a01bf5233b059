#pragma once

#include <QString>
#include <QStringList>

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

// A script that brings the body to the style and the answer's blocks, keeping
// a mark before each block so that a later one replaces only what changed:
// with `whole`, the body is rewritten; otherwise the blocks from `from` on are
// replaced and the earlier ones stay. Blocks from `together` on (when not -1)
// are read as one piece of HTML, as raw HTML in them may reach into the next.
// It scrolls to the end, and returns an empty string on success, "stale" when
// the body no longer holds the marks of the last draw, and the error's text
// otherwise. Blocks are handed over as string literals, never as script.
QString blockPatchScript(const QString& style, bool whole, qsizetype from,
                         const QStringList& blocks, qsizetype together);
inline constexpr char StalePageResult[] = "stale";

// The text as a double-quoted script string literal that reads back exactly.
QString scriptStringLiteral(const QString& text);

}  // namespace quippa
