/*
 * Inserts captured text into a prompt document, over the first selection placeholder when one is
 * found.
 */
#include "prompt_insertion.h"

#include <QTextDocument>

#include "platform/selection_placeholder.h"

namespace quippa {

QTextCursor insertCapturedSelection(const QTextCursor& cursor, const QString& captured) {
    QTextCursor edit(cursor);
    edit.beginEditBlock();
    // Without a document, or without a placeholder, the text replaces the cursor's own selection.
    if (const QTextDocument* document = cursor.document()) {
        if (const auto placeholder = findSelectionPlaceholder(document->toPlainText())) {
            // The anchor goes to the placeholder's start and the position to its end. For example,
            // position 10 with length 5 selects characters 10 to 14 for insertText to replace.
            edit.setPosition(static_cast<int>(placeholder->position));
            edit.setPosition(static_cast<int>(placeholder->position + placeholder->length),
                             QTextCursor::KeepAnchor);
        }
    }
    edit.insertText(captured);
    edit.endEditBlock();
    return edit;
}

}  // namespace quippa
