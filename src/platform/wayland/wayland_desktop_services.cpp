/*
 * Builds the services for a Wayland session. It opens a connection of its own to the compositor
 * and, from it, data-control selections and a virtual keyboard where the compositor offers them;
 * without them the toolkit clipboard is used. The offer records the session kind, the compositor
 * name from XDG_CURRENT_DESKTOP, whether the selection is readable without sending keys, and
 * whether keys can be sent. The connection must outlive everything built on it, which the
 * destructor's release() ensures.
 */
#include "wayland_desktop_services.h"

#include <QLoggingCategory>

#include "data_control_selections.h"
#include "platform/system_clipboard.h"
#include "portal_global_shortcuts.h"
#include "virtual_keyboard.h"
#include "wayland_clipboard.h"
#include "wayland_connection.h"
#include "wayland_desktop.h"

Q_LOGGING_CATEGORY(lcWaylandServices, "quippa.desktop")

namespace quippa {

WaylandDesktopServices::WaylandDesktopServices() {
    m_offer.session = DesktopOffer::Session::Wayland;
    m_offer.compositor = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    m_wayland = WaylandConnection::open();
    std::unique_ptr<VirtualKeyboard> keyboard;
    if (m_wayland) {
        m_selections = DataControlSelections::create(*m_wayland);
        keyboard = VirtualKeyboard::create(*m_wayland);
    } else {
        qCWarning(lcWaylandServices) << "Quippa cannot open a connection of its own to the "
                                        "compositor";
    }
    std::unique_ptr<Clipboard> clipboard;
    if (m_selections) {
        clipboard = std::make_unique<WaylandClipboard>(*m_selections);
        // True only when data control also carries the primary selection.
        m_offer.readsSelectionWithoutKeys = m_selections->hasPrimarySelection();
    } else {
        // Sees the selections only while a window of Quippa's has the focus.
        clipboard = std::make_unique<SystemClipboard>(SystemClipboard::PrimarySelection::Read);
        // Probed once, here: a value means the toolkit exposes a primary selection at all.
        m_offer.readsSelectionWithoutKeys = clipboard->primarySelectionText().has_value();
    }
    // Null both when the connection failed and when the compositor offers no virtual keyboard.
    m_offer.sendsKeys = keyboard != nullptr;
    assemble(std::make_unique<WaylandDesktop>(std::move(keyboard)), std::move(clipboard),
             std::make_unique<PortalGlobalShortcuts>());
}

// Everything that uses the connection goes before it.
WaylandDesktopServices::~WaylandDesktopServices() {
    // m_selections and m_wayland are destroyed only after this body, so the clipboard and keyboard
    // that refer to them go first.
    release();
}

}  // namespace quippa
