#pragma once

#include "desktop.h"

namespace quippa {

// The desktop where other applications cannot be reached (a Wayland session
// without X11, a display without XTest): every request fails at once.
class UnavailableDesktop : public Desktop {
    Q_OBJECT
public:
    using Desktop::Desktop;

    WindowInfo activeWindow() override { return {}; }
    bool activateWindow(quint64) override { return false; }
    bool sendControlChord(char, bool) override { return false; }
    bool canSendKeys() const override { return false; }
};

}  // namespace quippa
