#include "paste_back.h"

#include <QLoggingCategory>

#include "clipboard.h"
#include "clipboard_chord.h"
#include "desktop.h"
#include "front_application.h"

Q_LOGGING_CATEGORY(lcPaste, "quippa.paste")

namespace quippa {

bool PasteBack::pasteToSelection(const QString& markdown, const QString& html,
                                 const QByteArray& rtf, bool plainTextOnly) {
    ClipboardContents contents{{QStringLiteral("text/plain"), markdown.toUtf8()}};
    if (!plainTextOnly) {
        contents.insert(QStringLiteral("text/html"), html.toUtf8());
        contents.insert(QStringLiteral("text/rtf"), rtf);
    }
    m_clipboard.setContents(contents);

    const WindowInfo target = m_front.frontWindow();
    qCInfo(lcPaste).noquote() << "Paste into" << target.applicationName;
    if (!target.isValid()) {
        qCWarning(lcPaste) << "Error: no application to paste into";
        return false;
    }
    const ClipboardChord chord = clipboardChordFor(target.applicationName);
    if (chord == ClipboardChord::None) {
        qCWarning(lcPaste).noquote() << "Error:" << target.applicationName
                                     << "has no paste key; the answer is on the clipboard";
        return false;
    }
    const QString failure = pressClipboardChord(m_desktop, target, 'v', chord);
    if (!failure.isEmpty()) qCWarning(lcPaste).noquote() << "Error:" << failure;
    return failure.isEmpty();
}

}  // namespace quippa
