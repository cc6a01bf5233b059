#include "x11_desktop_services.h"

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

X11DesktopServices::X11DesktopServices() {
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) m_x11 = X11Connection::open();
    if (!m_x11) {
        assemble(std::make_unique<UnavailableDesktop>(), std::make_unique<SystemClipboard>(),
                 std::make_unique<UnavailableGlobalShortcuts>());
        return;
    }
    // Key grabs work without XTest; only the synthetic Ctrl+C and Ctrl+V need it.
    m_offer.session =
        isWaylandSession() ? DesktopOffer::Session::XWayland : DesktopOffer::Session::X11;
    m_offer.sendsKeys = m_x11->hasXTest();
    assemble(std::make_unique<X11Desktop>(*m_x11), std::make_unique<SystemClipboard>(),
             std::make_unique<X11GlobalShortcuts>(*m_x11));
}

// Releases the key grabs before the connection closes.
X11DesktopServices::~X11DesktopServices() {
    release();
}

}  // namespace quippa
