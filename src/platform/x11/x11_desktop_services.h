#pragma once

#include <memory>

#include "platform/desktop_services.h"

namespace quippa {

class X11Connection;

// The desktop services of an X11 session (also XWayland's): the X11 ones when
// an X display is there, else ones that fail politely.
class X11DesktopServices : public DesktopServices {
public:
    X11DesktopServices();
    ~X11DesktopServices() override;

private:
    std::unique_ptr<X11Connection> m_x11;
};

}  // namespace quippa
