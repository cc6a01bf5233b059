/*
 * Simulates other applications' windows in a hash keyed by window id, with one id marked active (0
 * for none). Opening or activating a window moves the focus and signals it. A sent chord is
 * recorded as text and then acted on in the active window. 'c' copies that window's selection to
 * the shared fake clipboard according to its behaviour, and 'v' records the clipboard text as
 * pasted.
 */
#include "fake_desktop.h"

#include <QTimer>

#include "fake_clipboard.h"

namespace quippa {

WindowInfo FakeDesktop::activeWindow() {
    // An unknown or zero id yields a default WindowInfo, whose id of 0 makes it invalid.
    return m_windows.value(m_active).info;
}

bool FakeDesktop::activateWindow(quint64 windowId) {
    if (!m_windows.contains(windowId)) return false;
    focus(windowId);
    return true;
}

bool FakeDesktop::sendControlChord(char letter, bool withShift) {
    if (!m_canSendKeys) return false;
    // Recorded before the window check, so a chord typed into no window still appears. The letter
    // is kept as given, e.g. "Ctrl+Shift+c".
    m_sentChords << QStringLiteral("Ctrl+%1%2")
                        .arg(withShift ? QStringLiteral("Shift+") : QString(),
                             QChar::fromLatin1(letter));
    const auto window = m_windows.find(m_active);
    if (window == m_windows.end()) return true;  // typed into nothing
    if (letter == 'c') copy(*window);
    if (letter == 'v') window->pasted << m_clipboard.text();
    return true;
}

void FakeDesktop::copy(const Window& window) {
    switch (window.behaviour) {
        case CopyBehaviour::Immediately:
            m_clipboard.setText(window.selection);
            break;
        case CopyBehaviour::AfterDelay:
            // The timer is tied to the clipboard, so the delayed copy is dropped if the clipboard
            // is destroyed first.
            QTimer::singleShot(window.delayMs, &m_clipboard,
                               [this, text = window.selection] { m_clipboard.setText(text); });
            break;
        case CopyBehaviour::NonText:
            m_clipboard.setContents({{QStringLiteral("image/png"), QByteArray("\x89PNG")}});
            break;
        case CopyBehaviour::Never:
            break;
    }
}

void FakeDesktop::openWindow(const WindowInfo& window, const QString& selection,
                             CopyBehaviour behaviour, int delayMs) {
    m_windows.insert(window.id, Window{window, selection, behaviour, delayMs, {}});
    focus(window.id);
}

void FakeDesktop::closeWindow(quint64 windowId) {
    m_windows.remove(windowId);
    // Closing the active window leaves none active, without emitting activeWindowChanged.
    if (m_active == windowId) m_active = 0;
}

void FakeDesktop::focus(quint64 windowId) {
    if (m_active == windowId) return;
    m_active = windowId;
    Q_EMIT activeWindowChanged(activeWindow());
}

}  // namespace quippa
