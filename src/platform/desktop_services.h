#pragma once

#include <QString>

namespace quippa {

class Clipboard;
class GlobalShortcuts;
class PasteBack;
class SelectionCapture;

// What a desktop session lets Quippa do with other applications.
struct DesktopOffer {
    enum class Session { X11, XWayland, Wayland, NoDisplay };
    Session session = Session::NoDisplay;
    bool readsSelectionWithoutKeys = false;  // the primary selection, on Wayland
    bool sendsKeys = false;                  // synthetic Ctrl+C and Ctrl+V
    QString compositor;                      // the desktop's name where known, else empty
};

// The desktop services of this session. Needs the Qt GUI application.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    virtual GlobalShortcuts& globalShortcuts() = 0;
    virtual SelectionCapture& selectionCapture() = 0;
    virtual PasteBack& pasteBack() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual DesktopOffer offer() const = 0;
};

}  // namespace quippa
