#pragma once

#include <QString>

#include "desktop_services.h"
#include "global_shortcuts.h"

namespace quippa {

// What the user learns at start-up about this desktop.
struct DesktopOfferReport {
    QString text;  // empty when everything works as on an X11 desktop
    // Worth saying at every start (something is missing that the user can
    // fix), rather than once for each new report.
    bool everyStart = false;
    // The desktop's own settings must bind the shortcuts to Quippa's commands.
    bool needsDesktopShortcut = false;
};

DesktopOfferReport desktopOfferReport(const DesktopOffer& offer, ShortcutBinding binding);

// The commands a desktop's own shortcut settings run.
inline constexpr char PanelCommand[] = "quippa --show";
inline constexpr char TemplateCommand[] = "quippa --template N";

}  // namespace quippa
