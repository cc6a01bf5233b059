#pragma once

#include <memory>

#include "platform/desktop_services.h"

namespace quippa {

class DataControlSelections;
class WaylandConnection;

// The desktop services of a Wayland session: global shortcuts through the
// desktop portal; the selections through data control and keys through a
// virtual keyboard where the compositor offers them (wlroots desktops, KDE);
// the toolkit's clipboard elsewhere.
class WaylandDesktopServices : public DesktopServices {
public:
    WaylandDesktopServices();
    ~WaylandDesktopServices() override;

private:
    std::unique_ptr<WaylandConnection> m_wayland;
    std::unique_ptr<DataControlSelections> m_selections;
};

}  // namespace quippa
