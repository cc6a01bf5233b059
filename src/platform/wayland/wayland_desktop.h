#pragma once

#include <memory>

#include "platform/desktop.h"

namespace quippa {

class VirtualKeyboard;

// Windows of a Wayland desktop, as far as a client may reach them: none may
// know or focus another client's window. So one window stands for the one
// the user came from, which the compositor focuses again when Quippa's own
// steps aside, and keys go through a virtual keyboard where there is one.
class WaylandDesktop : public Desktop {
    Q_OBJECT
public:
    static constexpr quint64 PreviousWindowId = 1;
    static constexpr int FocusTimeoutMs = 1000;

    explicit WaylandDesktop(std::unique_ptr<VirtualKeyboard> keyboard, QObject* parent = nullptr);
    ~WaylandDesktop() override;

    WindowInfo activeWindow() override;
    bool activateWindow(quint64 windowId) override;
    // Types into the focused window. Ctrl+V while a window of Quippa's has the
    // focus hides that window first, so the paste reaches the window before it;
    // Ctrl+C there is refused, since it would copy from Quippa itself.
    bool sendControlChord(char letter, bool withShift) override;
    bool canSendKeys() const override { return m_keyboard != nullptr; }

    // The name of the window the user came from, for messages and the log.
    static QString previousWindowName();

private:
    std::unique_ptr<VirtualKeyboard> m_keyboard;
};

}  // namespace quippa
