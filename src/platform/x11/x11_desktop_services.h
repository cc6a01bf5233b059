#pragma once

#include <memory>

#include "platform/desktop_services.h"

namespace quippa {

class Desktop;
class FrontApplication;
class X11Connection;

// The desktop services of an X11 session (also XWayland's): the X11 ones when
// an X display is there, else ones that fail politely.
class X11DesktopServices : public DesktopServices {
public:
    X11DesktopServices();
    ~X11DesktopServices() override;

    GlobalShortcuts& globalShortcuts() override { return *m_globalShortcuts; }
    SelectionCapture& selectionCapture() override { return *m_selectionCapture; }
    PasteBack& pasteBack() override { return *m_pasteBack; }
    Clipboard& clipboard() override { return *m_clipboard; }
    DesktopOffer offer() const override { return m_offer; }

private:
    std::unique_ptr<X11Connection> m_x11;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<GlobalShortcuts> m_globalShortcuts;
    std::unique_ptr<FrontApplication> m_frontApplication;
    std::unique_ptr<SelectionCapture> m_selectionCapture;
    std::unique_ptr<PasteBack> m_pasteBack;
    DesktopOffer m_offer;
};

}  // namespace quippa
