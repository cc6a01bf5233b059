#pragma once

#include <QByteArray>
#include <QStringView>

namespace quippa::rtf {

// Text as RTF body text: 7-bit ASCII only. Backslash and braces are escaped,
// every other character outside ASCII becomes \uN? (a signed 16-bit N, so a
// character outside the BMP is written as its two surrogates), a tab becomes
// \tab and a line separator \line; other control characters are dropped.
QByteArray escapedText(QStringView text);

// A name for the font table: escaped text without the semicolon that would
// end the entry.
QByteArray escapedFontName(QStringView name);

// A URL for a HYPERLINK field instruction, where a quotation mark would end
// the argument.
QByteArray escapedFieldArgument(QStringView url);

}  // namespace quippa::rtf
