/*
 * Builds the plain-text template listing: one tab-separated line per template. The title is
 * flattened to one line, the shortcut is formatted by shortcutDisplayString and the three flags
 * are named. Positions start at 1.
 */
#include "template_listing.h"

#include "core/shortcut_display_string.h"

namespace quippa {

namespace {

// Titles are one line in menus; line breaks and tabs would break the listing.
QString oneLine(const QString& text) {
    QString line = text;
    // Each control character, tabs and line breaks included, becomes one space, e.g. "A\tB"
    // becomes "A B", so no extra line or field split appears.
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

QString flagsText(const TemplateRecord& record) {
    QStringList flags;
    if (record.reset) flags << QStringLiteral("reset");
    if (record.copySelection) flags << QStringLiteral("selection");
    if (record.submit) flags << QStringLiteral("submit");
    // Flags always appear in the order reset, selection, submit, e.g. "reset,submit".
    return flags.isEmpty() ? QStringLiteral("-") : flags.join(u',');
}

}  // namespace

QStringList templateListing(const QList<TemplateRecord>& templates) {
    QStringList lines;
    for (qsizetype i = 0; i < templates.size(); ++i) {
        const TemplateRecord& record = templates.at(i);
        const QString shortcut =
            shortcutDisplayString(record.keyEquivalent, static_cast<quint64>(record.modifiers));
        // The position is filled first, then the other three fields in one multi-argument call.
        // That call does not re-scan inserted text, so a title containing "%3" stays as written.
        lines << QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(i + 1)
                     .arg(oneLine(record.title),
                          shortcut.isEmpty() ? QStringLiteral("-") : shortcut, flagsText(record));
    }
    return lines;
}

}  // namespace quippa
