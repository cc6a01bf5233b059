#include "response_page.h"

#include <cmath>

#include "core/utf16_view.h"
#include "markdown/markdown.h"

namespace quippa {

namespace {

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
    withoutColours.appearance = Appearance::None;
    return markDownToHTML(markdown, withoutColours);
}

QString scriptStringLiteral(const QString& text) {
    QString literal;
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
    return QStringLiteral(
               "(function() { try { document.body.innerHTML = %1; return \"\"; } "
               "catch (error) { return String(error); } })()")
        .arg(scriptStringLiteral(page));
}

}  // namespace quippa
