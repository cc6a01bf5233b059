#pragma once

#include <QObject>
#include <QString>

namespace quippa {

// A top-level window of some application.
struct WindowInfo {
    quint64 id = 0;
    QString applicationName;
    qint64 processId = 0;  // 0 when the window does not say

    bool isValid() const { return id != 0; }
    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// The windows of other applications: which one is active, bringing one to the
// front and typing a key chord into it.
class Desktop : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The window with the keyboard focus; invalid when there is none.
    virtual WindowInfo activeWindow() = 0;
    // Brings the window to the front with the keyboard focus and waits (briefly)
    // until it has it. False when the window is gone or does not take the focus.
    virtual bool activateWindow(quint64 windowId) = 0;
    // Presses Ctrl (with Shift when asked) and a letter key ('c', 'v') in the
    // focused window, releasing any key the user still holds first. False when
    // it cannot be sent.
    virtual bool sendControlChord(char letter, bool withShift = false) = 0;
    // Whether key chords can be sent at all on this desktop.
    virtual bool canSendKeys() const { return true; }

Q_SIGNALS:
    void activeWindowChanged(const quippa::WindowInfo& window);
};

}  // namespace quippa
