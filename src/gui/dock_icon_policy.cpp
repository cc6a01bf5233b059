/*
 * Switches a window between normal and tool window kind, skipping same-kind calls and reshowing a
 * visible window after the flag change.
 */
#include "dock_icon_policy.h"

#include <QWidget>

namespace quippa {

void applyDockIconPolicy(QWidget* window, bool show) {
    const Qt::WindowFlags kind = show ? Qt::Window : Qt::Tool;
    const Qt::WindowFlags flags = window->windowFlags();
    if ((flags & Qt::WindowType_Mask) == kind) return;
    const bool visible = window->isVisible();
    window->setWindowFlags((flags & ~Qt::WindowType_Mask) | kind);
    if (visible) window->show();
}

}  // namespace quippa
