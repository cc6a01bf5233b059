#include "x11_desktop_services.h"

#include "platform/front_application.h"
#include "platform/paste_back.h"
#include "platform/selection_capture.h"
#include "platform/system_clipboard.h"
#include "platform/unavailable_desktop.h"
#include "platform/unavailable_global_shortcuts.h"
#include "x11_connection.h"
#include "x11_desktop.h"
#include "x11_global_shortcuts.h"

namespace quippa {

namespace {

bool isWaylandSession() {
    return qgetenv("XDG_SESSION_TYPE") == "wayland" ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

X11DesktopServices::X11DesktopServices() : m_clipboard(std::make_unique<SystemClipboard>()) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) m_x11 = X11Connection::open();
    if (m_x11) {
        // Key grabs work without XTest; only the synthetic Ctrl+C and Ctrl+V need it.
        m_desktop = std::make_unique<X11Desktop>(*m_x11);
        m_globalShortcuts = std::make_unique<X11GlobalShortcuts>(*m_x11);
        m_offer.session =
            isWaylandSession() ? DesktopOffer::Session::XWayland : DesktopOffer::Session::X11;
        m_offer.sendsKeys = m_x11->hasXTest();
    } else {
        m_desktop = std::make_unique<UnavailableDesktop>();
        m_globalShortcuts = std::make_unique<UnavailableGlobalShortcuts>();
    }
    m_frontApplication = std::make_unique<FrontApplication>(*m_desktop);
    m_selectionCapture =
        std::make_unique<SelectionCapture>(*m_desktop, *m_clipboard, *m_frontApplication);
    m_pasteBack = std::make_unique<PasteBack>(*m_desktop, *m_clipboard, *m_frontApplication);
}

// Releases the key grabs before the connection closes.
X11DesktopServices::~X11DesktopServices() {
    m_pasteBack.reset();
    m_selectionCapture.reset();
    m_frontApplication.reset();
    m_globalShortcuts.reset();
    m_desktop.reset();
}

}  // namespace quippa
