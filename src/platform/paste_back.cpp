/*
 * Writes the answer to the clipboard before anything else, so it stays there whatever happens
 * next. It then presses the application's paste chord in the remembered front window when the
 * desktop allows synthetic key presses.
 */
#include "paste_back.h"

#include <QLoggingCategory>

#include "clipboard.h"
#include "clipboard_chord.h"
#include "desktop.h"
#include "front_application.h"

Q_LOGGING_CATEGORY(lcPaste, "quippa.paste")

namespace quippa {

PasteOutcome PasteBack::pasteToSelection(const QString& markdown, const QString& html,
                                         const QByteArray& rtf, bool plainTextOnly) {
    ClipboardContents contents{{QStringLiteral("text/plain"), markdown.toUtf8()}};
    if (!plainTextOnly) {
        contents.insert(QStringLiteral("text/html"), html.toUtf8());
        contents.insert(QStringLiteral("text/rtf"), rtf);
    }
    m_clipboard.setContents(contents);
    if (!m_desktop.canSendKeys()) {
        qCInfo(lcPaste) << "This desktop lets no program press Ctrl+V: the answer is on the "
                           "clipboard for the user to paste";
        return {PasteOutcome::Result::CopiedOnly, {}};
    }

    const WindowInfo target = m_front.frontWindow();
    qCInfo(lcPaste).noquote() << "Paste into" << target.applicationName;
    QString failure;
    if (!target.isValid()) {
        failure = QStringLiteral("there is no application to paste into");
    } else if (const ClipboardChord chord = clipboardChordFor(target.applicationName);
               chord == ClipboardChord::None) {
        failure = QStringLiteral("%1 has no paste key").arg(target.applicationName);
    } else {
        // An empty string from pressClipboardChord means the keys were sent.
        failure = pressClipboardChord(m_desktop, target, 'v', chord);
    }
    // Failed carries the reason; CopiedOnly above carries none, since nothing went wrong.
    if (failure.isEmpty()) return {PasteOutcome::Result::Pasted, {}};
    qCWarning(lcPaste).noquote() << "Error:" << failure << "- the answer is on the clipboard";
    return {PasteOutcome::Result::Failed, failure};
}

}  // namespace quippa
