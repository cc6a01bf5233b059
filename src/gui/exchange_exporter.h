#pragma once

#include <QString>

class QFont;
class QWidget;

namespace quippa {

// The export button: asks where to save the prompt and the answer as they
// are now, and as rich or plain text, then writes the file. A failed write is
// shown; nothing is written when the prompt is empty or the dialog cancelled.
void exportExchange(QWidget* panel, const QString& prompt, const QString& answer,
                    const QFont& chatFont);

}  // namespace quippa
