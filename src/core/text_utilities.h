#pragma once

#include <QString>

namespace quippa {

// Number of word-boundary pieces (words, runs of spaces, punctuation marks)
// in the current locale: the panel's local estimate, not the service's count.
qsizetype tokenCount(const QString& text);

// A one-line title of at most 32 UTF-16 code units for menus and lists: leading
// blank lines and spaces dropped, punctuation and control characters dropped,
// each later line break shown as U+23CE.
QString titleLine(const QString& text);

// A default export file name of at most 20 UTF-16 code units: punctuation and
// control characters dropped; a line break ends the name once 8 units are kept.
QString fileNameFromContents(const QString& text);

// The text without web and mail addresses (cleans text for language detection).
QString removeURLs(const QString& text);

}  // namespace quippa
