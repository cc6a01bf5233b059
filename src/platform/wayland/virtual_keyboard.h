#pragma once

#include <memory>

struct zwp_virtual_keyboard_v1;

namespace quippa {

class WaylandConnection;

// A keyboard of Quippa's own whose keys reach the window with the keyboard
// focus, as the compositor's virtual-keyboard protocol allows.
class VirtualKeyboard {
public:
    // Null when the compositor offers no virtual keyboards or no keymap could be made.
    static std::unique_ptr<VirtualKeyboard> create(WaylandConnection& connection);
    ~VirtualKeyboard();

    // Presses Ctrl (with Shift when asked) and a letter ('a', 'c', 'v'); false when
    // the connection broke.
    bool pressControlChord(char letter, bool withShift);

private:
    VirtualKeyboard(WaylandConnection& connection, zwp_virtual_keyboard_v1* keyboard,
                    unsigned controlMask, unsigned shiftMask);
    void key(unsigned evdevCode, bool pressed);

    WaylandConnection& m_connection;
    zwp_virtual_keyboard_v1* m_keyboard;
    unsigned m_controlMask;
    unsigned m_shiftMask;
};

}  // namespace quippa
