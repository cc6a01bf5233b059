/*
 * Needs both a non-empty WAYLAND_DISPLAY and a Qt platform name of exactly "wayland"; with either
 * one missing, for instance when QT_QPA_PLATFORM=xcb is set, the X11 services are returned.
 */
#include "desktop_services_choice.h"

#include <QGuiApplication>

#include "platform/wayland/wayland_desktop_services.h"
#include "platform/x11/x11_desktop_services.h"

namespace quippa {

std::unique_ptr<DesktopServices> openDesktopServices() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        QGuiApplication::platformName() == QLatin1String("wayland"))
        return std::make_unique<WaylandDesktopServices>();
    return std::make_unique<X11DesktopServices>();
}

}  // namespace quippa
