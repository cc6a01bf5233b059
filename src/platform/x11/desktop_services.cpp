/*
 * Builds the desktop services of an X11 session. The clipboard is always the toolkit's. When
 * $DISPLAY is set and a connection opens, the desktop and the global shortcuts use it; otherwise
 * the Unavailable desktop and shortcuts are used. m_automationProblem explains to the user what
 * will not work and is logged once. FrontApplication, SelectionCapture and PasteBack are built on
 * the desktop and the clipboard. The destructor tears them down before the parts they refer to,
 * and before the connection closes.
 */
#include "desktop_services.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include "platform/front_application.h"
#include "platform/paste_back.h"
#include "platform/selection_capture.h"
#include "platform/unavailable_desktop.h"
#include "platform/unavailable_global_shortcuts.h"
#include "system_clipboard.h"
#include "x11_connection.h"
#include "x11_desktop.h"
#include "x11_global_shortcuts.h"

Q_LOGGING_CATEGORY(lcServices, "quippa.desktop")

namespace quippa {

namespace {

// Uses the "Quippa" context, so these messages translate alongside the rest of the program's text.
QString tr(const char* text) {
    return QCoreApplication::translate("Quippa", text);
}

// Either variable is enough: WAYLAND_DISPLAY being set counts even when XDG_SESSION_TYPE says
// otherwise.
bool isWaylandSession() {
    return qgetenv("XDG_SESSION_TYPE") == "wayland" ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

DesktopServices::DesktopServices() : m_clipboard(std::make_unique<SystemClipboard>()) {
    // Unset DISPLAY skips the attempt; open() also returns null when the server cannot be reached.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) m_x11 = X11Connection::open();
    if (m_x11) {
        // Key grabs work without XTest; only the synthetic Ctrl+C and Ctrl+V need it.
        m_desktop = std::make_unique<X11Desktop>(*m_x11);
        m_globalShortcuts = std::make_unique<X11GlobalShortcuts>(*m_x11);
        // A missing XTest is reported in preference to the Wayland note; at most one message is
        // kept.
        if (!m_x11->hasXTest())
            m_automationProblem =
                tr("The X display has no XTest extension: capturing the selection of another "
                   "application and pasting answers into it do not work. Global shortcuts and "
                   "everything else do.");
        else if (isWaylandSession())
            m_automationProblem =
                tr("This is a Wayland session: global shortcuts, capturing the selection and "
                   "pasting answers work only with applications that run through XWayland.");
    } else {
        m_automationProblem =
            tr("Quippa found no X11 display to use, as in a Wayland session without "
               "XWayland: global shortcuts, capturing the selection of another application and "
               "pasting answers into it do not work. The chat panel and everything else do.");
        m_desktop = std::make_unique<UnavailableDesktop>();
        m_globalShortcuts = std::make_unique<UnavailableGlobalShortcuts>();
    }
    // noquote() logs the message without the surrounding quotes QDebug would add.
    if (!m_automationProblem.isEmpty()) qCWarning(lcServices).noquote() << m_automationProblem;
    // Created before the two services that take it by reference.
    m_frontApplication = std::make_unique<FrontApplication>(*m_desktop);
    m_selectionCapture =
        std::make_unique<SelectionCapture>(*m_desktop, *m_clipboard, *m_frontApplication);
    m_pasteBack = std::make_unique<PasteBack>(*m_desktop, *m_clipboard, *m_frontApplication);
}

// Releases the key grabs before the connection closes.
DesktopServices::~DesktopServices() {
    // Dependents first, then the shortcuts and desktop that use m_x11; m_x11, declared first, is
    // destroyed last of all.
    m_pasteBack.reset();
    m_selectionCapture.reset();
    m_frontApplication.reset();
    m_globalShortcuts.reset();
    m_desktop.reset();
}

}  // namespace quippa
