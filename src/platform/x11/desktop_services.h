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
class X11Connection;

// The desktop services of this session: the X11 ones when an X display with
// XTest is there, else ones that fail politely. Needs the Qt GUI application.
class DesktopServices {
public:
    DesktopServices();
    ~DesktopServices();

    GlobalShortcuts& globalShortcuts() { return *m_globalShortcuts; }
    SelectionCapture& selectionCapture() { return *m_selectionCapture; }
    PasteBack& pasteBack() { return *m_pasteBack; }
    Clipboard& clipboard() { return *m_clipboard; }

    // Why other applications cannot be reached from this session; empty when
    // global shortcuts, selection capture and paste-back all work.
    QString automationProblem() const { return m_automationProblem; }

private:
    std::unique_ptr<X11Connection> m_x11;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<GlobalShortcuts> m_globalShortcuts;
    std::unique_ptr<FrontApplication> m_frontApplication;
    std::unique_ptr<SelectionCapture> m_selectionCapture;
    std::unique_ptr<PasteBack> m_pasteBack;
    QString m_automationProblem;
};

}  // namespace quippa
