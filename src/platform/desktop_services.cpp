/*
 * Owns one session's desktop services and builds the shared capture and paste-back on top of the
 * pieces a subclass supplies. assemble must run before any accessor is used, since each accessor
 * dereferences its pointer. release then tears everything down in dependency order.
 */
#include "desktop_services.h"

#include "clipboard.h"
#include "desktop.h"
#include "front_application.h"
#include "global_shortcuts.h"
#include "paste_back.h"
#include "selection_capture.h"

namespace quippa {

DesktopServices::DesktopServices() = default;

DesktopServices::~DesktopServices() {
    release();
}

void DesktopServices::assemble(std::unique_ptr<Desktop> desktop,
                               std::unique_ptr<Clipboard> clipboard,
                               std::unique_ptr<GlobalShortcuts> globalShortcuts) {
    m_desktop = std::move(desktop);
    m_clipboard = std::move(clipboard);
    m_globalShortcuts = std::move(globalShortcuts);
    // These objects take the desktop and clipboard by reference, so those two are moved in first.
    m_frontApplication = std::make_unique<FrontApplication>(*m_desktop);
    m_selectionCapture =
        std::make_unique<SelectionCapture>(*m_desktop, *m_clipboard, *m_frontApplication);
    m_pasteBack = std::make_unique<PasteBack>(*m_desktop, *m_clipboard, *m_frontApplication);
}

void DesktopServices::release() {
    // Reverse of construction: the objects that use the desktop and clipboard go before them.
    m_pasteBack.reset();
    m_selectionCapture.reset();
    m_frontApplication.reset();
    m_globalShortcuts.reset();
    m_desktop.reset();
    m_clipboard.reset();
}

}  // namespace quippa
