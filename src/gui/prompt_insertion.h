#pragma once

#include <QTextCursor>

namespace quippa {

// Puts captured text into the prompt as one undoable edit: in place of the
// first selection placeholder when the prompt has one, else in place of the
// cursor's selection (or at the insertion point). Returns the cursor after
// the inserted text, for the view to adopt.
QTextCursor insertCapturedSelection(const QTextCursor& cursor, const QString& captured);

}  // namespace quippa
