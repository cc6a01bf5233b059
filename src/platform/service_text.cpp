/*
 * Picks the Services text, a given string over the last selection, and when it is non-empty places
 * it on the clipboard as UTF-8 plain text. A given empty string is not replaced by the selection.
 */
#include "service_text.h"

#include "clipboard.h"

namespace quippa {

std::optional<QString> takeServiceText(Clipboard& clipboard, const std::optional<QString>& given) {
    const QString text = given ? *given : clipboard.lastSelectedText();
    if (text.isEmpty()) return std::nullopt;
    clipboard.setContents({{QStringLiteral("text/plain"), text.toUtf8()}});
    return text;
}

}  // namespace quippa
