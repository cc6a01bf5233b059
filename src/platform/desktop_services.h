#pragma once

#include <QString>
#include <memory>

namespace quippa {

class Clipboard;
class Desktop;
class FrontApplication;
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

// The desktop services of this session. Needs the Qt GUI application. A
// session kind opens its connection, then hands its desktop, clipboard and
// shortcuts to assemble(); the capture and paste-back built on them are the same
// everywhere.
class DesktopServices {
public:
    virtual ~DesktopServices();

    GlobalShortcuts& globalShortcuts() { return *m_globalShortcuts; }
    SelectionCapture& selectionCapture() { return *m_selectionCapture; }
    PasteBack& pasteBack() { return *m_pasteBack; }
    Clipboard& clipboard() { return *m_clipboard; }
    DesktopOffer offer() const { return m_offer; }

protected:
    DesktopServices();
    void assemble(std::unique_ptr<Desktop> desktop, std::unique_ptr<Clipboard> clipboard,
                  std::unique_ptr<GlobalShortcuts> globalShortcuts);
    // Everything that may use the session's connection goes before it: a
    // subclass calls this first in its destructor.
    void release();

    DesktopOffer m_offer;

private:
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<GlobalShortcuts> m_globalShortcuts;
    std::unique_ptr<FrontApplication> m_frontApplication;
    std::unique_ptr<SelectionCapture> m_selectionCapture;
    std::unique_ptr<PasteBack> m_pasteBack;
};

}  // namespace quippa
