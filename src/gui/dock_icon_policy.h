#pragma once

class QWidget;

namespace quippa {

// Shows a window in the taskbar and the window switcher as a normal window
// (show), or keeps it out of them as a tool window; its other flags stay. A
// visible window is shown again, since changing its kind hides it.
void applyDockIconPolicy(QWidget* window, bool show);

}  // namespace quippa
