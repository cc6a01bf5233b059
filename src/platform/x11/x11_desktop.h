#pragma once

#include <QTimer>

#include "platform/desktop.h"

namespace quippa {

class X11Connection;

// Windows of an X11 desktop. The active window is the window manager's
// _NET_ACTIVE_WINDOW, followed by its property changes; without such a window
// manager, the window with the input focus, looked at every 0.1 s.
class X11Desktop : public Desktop {
    Q_OBJECT
public:
    static constexpr int ActivationTimeoutMs = 1000;
    static constexpr int PollIntervalMs = 100;

    explicit X11Desktop(X11Connection& connection, QObject* parent = nullptr);

    WindowInfo activeWindow() override;
    bool activateWindow(quint64 windowId) override;
    bool sendControlChord(char letter, bool withShift) override;
    bool canSendKeys() const override;

private:
    bool windowManagerTracksActiveWindow();
    quint64 activeWindowId();
    quint64 focusedClientWindow();
    quint64 clientWindowAtOrAbove(quint64 window);
    bool hasClassHint(quint64 window);
    WindowInfo describe(quint64 window);
    void checkActiveWindow();

    X11Connection& m_x;
    quint64 m_lastActive = 0;
    QTimer m_poll;
};

}  // namespace quippa
