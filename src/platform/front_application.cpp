/*
 * Follows the desktop's active window and keeps the latest one that belongs to another process and
 * application, so this program's own windows never replace the remembered target.
 */
#include "front_application.h"

#include <QCoreApplication>

namespace quippa {

FrontApplication::FrontApplication(Desktop& desktop, QObject* parent) : QObject(parent) {
    connect(&desktop, &Desktop::activeWindowChanged, this, &FrontApplication::setFrontAppName);
    // Seeds the target from the window that is active now.
    setFrontAppName(desktop.activeWindow());
}

void FrontApplication::setFrontAppName(const WindowInfo& window) {
    if (!window.isValid() || window.applicationName.isEmpty()) return;
    if (window.processId == QCoreApplication::applicationPid()) return;
    if (window.applicationName.compare(QLatin1String("Quippa"), Qt::CaseInsensitive) == 0) return;
    m_front = window;
}

}  // namespace quippa
