#pragma once

#include <memory>

#include "platform/desktop_services.h"

namespace quippa {

class DataControlSelections;
class Desktop;
class FrontApplication;
class WaylandConnection;

// The desktop services of a Wayland session: global shortcuts through the
// desktop portal; the selections through data control and keys through a
// virtual keyboard where the compositor offers them (wlroots desktops, KDE);
// the toolkit's clipboard elsewhere.
class WaylandDesktopServices : public DesktopServices {
public:
    WaylandDesktopServices();
    ~WaylandDesktopServices() override;

    GlobalShortcuts& globalShortcuts() override { return *m_globalShortcuts; }
    SelectionCapture& selectionCapture() override { return *m_selectionCapture; }
    PasteBack& pasteBack() override { return *m_pasteBack; }
    Clipboard& clipboard() override { return *m_clipboard; }
    DesktopOffer offer() const override { return m_offer; }

private:
    std::unique_ptr<WaylandConnection> m_wayland;
    std::unique_ptr<DataControlSelections> m_selections;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<GlobalShortcuts> m_globalShortcuts;
    std::unique_ptr<FrontApplication> m_frontApplication;
    std::unique_ptr<SelectionCapture> m_selectionCapture;
    std::unique_ptr<PasteBack> m_pasteBack;
    DesktopOffer m_offer;
};

}  // namespace quippa
