/*
 * Implements the desktop for a Wayland session, where a client can neither see nor focus another
 * client's window. The active window is always one fixed entry for the window the user came from,
 * and activating succeeds for that id alone without sending anything. Ctrl chords go through the
 * virtual keyboard. When one of the program's windows holds the focus, only a paste goes ahead: it
 * first hides that window and waits for the compositor to move the focus.
 */
#include "wayland_desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>

#include "virtual_keyboard.h"

Q_LOGGING_CATEGORY(lcWaylandDesktop, "quippa.wayland.desktop")

namespace quippa {

namespace {

// Hides Quippa's focused window and waits until the compositor has taken the
// focus from Quippa; false when it keeps it there.
bool stepAside() {
    QWindow* focused = QGuiApplication::focusWindow();
    if (!focused) return true;
    focused->hide();
    // At most FocusTimeoutMs; each round waits up to 20 ms for events, so the deadline is checked
    // even when nothing arrives.
    const QDeadlineTimer deadline(WaylandDesktop::FocusTimeoutMs);
    while (QGuiApplication::focusWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    // Checked again rather than trusting the loop, so a focus change that lands just as the
    // deadline expires still counts.
    return !QGuiApplication::focusWindow();
}

}  // namespace

WaylandDesktop::WaylandDesktop(std::unique_ptr<VirtualKeyboard> keyboard, QObject* parent)
    : Desktop(parent), m_keyboard(std::move(keyboard)) {}

WaylandDesktop::~WaylandDesktop() = default;

QString WaylandDesktop::previousWindowName() {
    return QCoreApplication::translate("Quippa", "the window you came from");
}

WindowInfo WaylandDesktop::activeWindow() {
    return {PreviousWindowId, previousWindowName(), 0};
}

bool WaylandDesktop::activateWindow(quint64 windowId) {
    // Nothing is requested: the compositor focuses the previous window by itself once the
    // program's window steps aside.
    return windowId == PreviousWindowId;
}

bool WaylandDesktop::sendControlChord(char letter, bool withShift) {
    if (!m_keyboard) return false;
    // With no focused window of the program's, the chord goes straight to whatever window has the
    // focus.
    if (QGuiApplication::focusWindow()) {
        if (letter != 'v') {
            qCInfo(lcWaylandDesktop) << "Quippa's own window has the focus: nothing to copy from";
            return false;
        }
        if (!stepAside()) {
            qCWarning(lcWaylandDesktop) << "The compositor kept the focus on Quippa's window";
            return false;
        }
    }
    return m_keyboard->pressControlChord(letter, withShift);
}

}  // namespace quippa
