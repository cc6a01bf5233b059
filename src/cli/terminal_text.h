#pragma once

#include <QString>
#include <QStringView>
#include <cstdio>

namespace quippa {

// Text from the service shown on a terminal: a control character (an escape
// sequence, NUL, a carriage return, ...) could rewrite the screen or the
// terminal's settings, so each is shown as \xHH with its code; line feed and
// tab pass as they are.
QString escapeControlCharacters(QStringView text);

bool isTerminal(std::FILE* stream);

}  // namespace quippa
