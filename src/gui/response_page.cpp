/*
 * Builds the HTML and the scripts that ResponseView runs to show an answer. markDownToHTML
 * converts the Markdown and puts the styleBlock in front of it. scriptStringLiteral turns any text
 * into a script string, so pages and blocks reach the page as data. bodyReplacementScript and
 * blockPatchScript wrap that data in functions that report failures as text.
 */
#include "response_page.h"

#include <cmath>

#include "core/utf16_view.h"
#include "markdown/markdown.h"

namespace quippa {

namespace {

// Appearance::None yields no colour declarations, leaving the receiving document's own colours in
// place.
QString colourDeclarations(Appearance appearance) {
    switch (appearance) {
        case Appearance::Dark:
            return QStringLiteral("background-color: #121212;\n            color: #E0E0E0;\n");
        case Appearance::Light:
            return QStringLiteral("background-color: white;\n            color: black;\n");
        case Appearance::None:
            break;
    }
    return {};
}

// A family name as a quoted CSS string; characters that could end the string
// or the style element are dropped.
QString cssFamily(const QString& family) {
    QString quoted;
    for (QChar c : family) {
        if (c == u'"' || c == u'\\' || c == u'<' || c == u'>' ||
            c.category() == QChar::Other_Control)
            continue;
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

}  // namespace

QString styleBlock(const PageStyle& style) {
    // The size is truncated, not rounded, and written as pixels: 12.9 gives 12px.
    const int size = static_cast<int>(std::trunc(style.pointSize));
    return QStringLiteral(
               "<style>body { font-family: %1, sans-serif; font-size: %2px;\n %3 }\n"
               "table th, td { font-size: %2px; }</style>")
        .arg(cssFamily(style.fontFamily), QString::number(size),
             colourDeclarations(style.appearance));
}

QString markDownToHTML(const QString& markdown, const PageStyle& style) {
    const std::u16string html =
        markdown::Markdown::HTMLStringWithMarkdown(utf16View(markdown), markdown::ChatExtensions);
    return styleBlock(style) + fromUtf16View(html);
}

QString markDownToPastedHTML(const QString& markdown, const PageStyle& style) {
    PageStyle withoutColours = style;
    // Only the appearance changes; the font family and size are kept.
    withoutColours.appearance = Appearance::None;
    return markDownToHTML(markdown, withoutColours);
}

QString scriptStringLiteral(const QString& text) {
    QString literal;
    // Reserves room for the two quotes and about one escape per eight characters; more escapes
    // simply grow the string.
    literal.reserve(text.size() + text.size() / 8 + 2);
    literal += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'"':
                literal += QLatin1String("\\\"");
                break;
            case u'\\':
                literal += QLatin1String("\\\\");
                break;
            case u'\n':
                literal += QLatin1String("\\n");
                break;
            case u'\r':
                literal += QLatin1String("\\r");
                break;
            case 0x2028:
            case 0x2029:
                literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                break;
            default:
                if (c.unicode() < 0x20)
                    literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    literal += c;
        }
    }
    literal += u'"';
    return literal;
}

QString bodyReplacementScript(const QString& page) {
    // The try/catch turns any failure into its message as the result and success into an empty
    // string, which the caller tests.
    return QStringLiteral(
               "(function() { try { document.body.innerHTML = %1; return \"\"; } "
               "catch (error) { return String(error); } })()")
        .arg(scriptStringLiteral(page));
}

QString blockPatchScript(const QString& style, bool whole, qsizetype from,
                         const QStringList& blocks, qsizetype together) {
    QString literals;
    // Only blocks from `from` on are sent, because the earlier ones are already in the body. With
    // `from` 3 and 5 blocks, blocks 3 and 4 are sent.
    for (qsizetype i = from; i < blocks.size(); ++i) {
        if (i > from) literals += u',';
        literals += scriptStringLiteral(blocks.at(i));
    }
    // The marks live in the program's own script world, out of the page's sight.
    return QStringLiteral(
               "(function() { try {"
               " var style = %1, whole = %2, from = %3, blocks = [%4], together = %5;"
               " var body = document.body, marks = window.quippaBlockMarks;"
               " if (whole) { body.innerHTML = style; marks = window.quippaBlockMarks = []; }"
               " else {"
               "  if (!marks || from > marks.length || (from < marks.length && !marks[from]) ||"
               "      !marks.every(function(m) { return !m || m.parentNode === body; }))"
               "   return \"%6\";"
               "  if (from < marks.length) {"
               "   for (var node = marks[from]; node;) {"
               "    var next = node.nextSibling; body.removeChild(node); node = next; }"
               "   marks.length = from; } }"
               " for (var i = 0; i < blocks.length;) {"
               "  var end = together >= 0 && from + i >= together ? blocks.length : i + 1;"
               "  var mark = document.createComment(\"\");"
               "  body.appendChild(mark); marks.push(mark);"
               "  for (var k = i + 1; k < end; k++) marks.push(null);"
               "  var holder = document.createElement(\"div\");"
               "  holder.innerHTML = blocks.slice(i, end).join(\"\");"
               "  while (holder.firstChild) body.appendChild(holder.firstChild);"
               "  i = end; }"
               " window.scrollTo(0, document.body.scrollHeight);"
               " return \"\";"
               " } catch (error) { return String(error); } })()")
        .arg(scriptStringLiteral(style), whole ? QStringLiteral("true") : QStringLiteral("false"),
             QString::number(from), literals, QString::number(together),
             QLatin1String(StalePageResult));
}

}  // namespace quippa
