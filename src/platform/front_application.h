#pragma once

#include <QObject>

#include "desktop.h"

namespace quippa {

// Remembers the last active window of an application other than Quippa: the
// one the user came from, which selection capture and paste-back target.
class FrontApplication : public QObject {
    Q_OBJECT
public:
    explicit FrontApplication(Desktop& desktop, QObject* parent = nullptr);

    QString frontAppName() const { return m_front.applicationName; }
    WindowInfo frontWindow() const { return m_front; }

    // Takes the window as the front application unless it is Quippa's own or
    // has no name; otherwise the remembered one stays.
    void setFrontAppName(const WindowInfo& window);

private:
    WindowInfo m_front;
};

}  // namespace quippa
