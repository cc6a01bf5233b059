#pragma once

#include <QString>
#include <optional>

namespace quippa {

class Clipboard;
class Desktop;
class FrontApplication;

// Fetches the selection of the application the user came from: the primary
// selection where the clipboard reads it without a key press (Wayland), else
// brings its window forward, presses Ctrl+C there and reads what arrives on
// the clipboard, then gives the user's clipboard back.
class SelectionCapture {
public:
    static constexpr int CopyTimeoutMs = 1500;

    SelectionCapture(Desktop& desktop, Clipboard& clipboard, const FrontApplication& front)
        : m_desktop(desktop), m_clipboard(clipboard), m_front(front) {}

    // The captured text, or failedCopyText() when nothing could be copied.
    QString getSelectedText();
    // The captured text, or nothing when the capture failed (the log says why).
    std::optional<QString> captureSelectedText();

    static QString failedCopyText();
    void setCopyTimeout(int milliseconds) { m_copyTimeoutMs = milliseconds; }

private:
    Desktop& m_desktop;
    Clipboard& m_clipboard;
    const FrontApplication& m_front;
    int m_copyTimeoutMs = CopyTimeoutMs;
};

}  // namespace quippa
