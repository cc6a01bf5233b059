#pragma once

#include <memory>

#include "platform/desktop_services.h"

namespace quippa {

// The Wayland services when Qt runs on a Wayland compositor, else the X11
// ones (X11 sessions, and Wayland sessions where Qt runs through XWayland).
std::unique_ptr<DesktopServices> openDesktopServices();

}  // namespace quippa
