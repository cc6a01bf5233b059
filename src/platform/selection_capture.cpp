/*
 * Gets the text selected in the front application. It reads the primary selection when the
 * clipboard offers one with text, and otherwise presses that application's copy chord and waits
 * for the clipboard to change. captureSelectedText walks these steps in order. It gives up with a
 * logged warning when keys cannot be sent, no front window is known, the application has no copy
 * chord, or nothing arrives in time. getSelectedText turns every such failure into the translated
 * failure text. The helper runs a local event loop that excludes user input, so the capture is
 * synchronous for its caller.
 */
#include "selection_capture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>
#include <functional>

#include "clipboard.h"
#include "clipboard_chord.h"
#include "desktop.h"
#include "front_application.h"

Q_LOGGING_CATEGORY(lcSelection, "quippa.selection")

namespace quippa {

namespace {

// Runs `trigger` and waits until the clipboard changes or the time is up; the
// user cannot act meanwhile, but the clipboard traffic goes on.
bool triggerAndWaitForChange(Clipboard& clipboard, int timeoutMs,
                             const std::function<bool()>& trigger) {
    bool changed = false;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Connected before trigger() runs, so a change emitted while the key press is still being sent
    // is caught, and the check on changed below then skips the wait.
    const auto connection = QObject::connect(&clipboard, &Clipboard::changed, &loop, [&] {
        changed = true;
        loop.quit();
    });
    // A failed trigger returns false at once without waiting. The timer starts only here, so the
    // timeout counts from the key press.
    if (trigger() && !changed) {
        timeout.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QObject::disconnect(connection);
    return changed;
}

}  // namespace

QString SelectionCapture::failedCopyText() {
    return QCoreApplication::translate("Quippa", "*** Failed to Copy Selection ***");
}

QString SelectionCapture::getSelectedText() {
    return captureSelectedText().value_or(failedCopyText());
}

std::optional<QString> SelectionCapture::captureSelectedText() {
    // nullopt means the primary selection is not read here; an empty string means it is read but
    // holds nothing. Both fall through to pressing the copy key.
    if (const std::optional<QString> primary = m_clipboard.primarySelectionText()) {
        if (!primary->isEmpty()) return primary;
        qCInfo(lcSelection) << "No text is selected (the primary selection is empty)";
    }
    if (!m_desktop.canSendKeys()) {
        qCWarning(lcSelection) << "Error: this desktop lets no program press Ctrl+C, and no text "
                                  "is selected to read without it";
        return std::nullopt;
    }
    const WindowInfo target = m_front.frontWindow();
    if (!target.isValid()) {
        qCWarning(lcSelection) << "Error: no application to copy the selection from";
        return std::nullopt;
    }
    const ClipboardChord chord = clipboardChordFor(target.applicationName);
    if (chord == ClipboardChord::None) {
        qCWarning(lcSelection).noquote()
            << "Error:" << target.applicationName
            << "has no copy key; Ctrl+C there would interrupt the running command";
        return std::nullopt;
    }
    // Saved before the key press so the user's clipboard can be put back once the copied text is
    // read.
    const ClipboardContents saved = m_clipboard.contents();
    QString failure;
    const bool changed = triggerAndWaitForChange(m_clipboard, m_copyTimeoutMs, [&] {
        failure = pressClipboardChord(m_desktop, target, 'c', chord);
        return failure.isEmpty();
    });
    if (!changed) {
        // A chord that was sent but brought no change gets its own message, e.g. with the default
        // timeout: "<application> put nothing on the clipboard within 1500 ms".
        if (failure.isEmpty())
            failure = QStringLiteral("%1 put nothing on the clipboard within %2 ms")
                          .arg(target.applicationName)
                          .arg(m_copyTimeoutMs);
        qCWarning(lcSelection).noquote() << "Error:" << failure;
        return std::nullopt;
    }
    const QString text = m_clipboard.text();
    // Restored before the empty check, so the clipboard is given back whenever the copy changed
    // it, even when no text came.
    m_clipboard.setContents(saved);
    if (text.isEmpty()) {
        qCWarning(lcSelection).noquote() << "Error:" << target.applicationName << "copied no text";
        return std::nullopt;
    }
    return text;
}

}  // namespace quippa
