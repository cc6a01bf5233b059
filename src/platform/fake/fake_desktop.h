#pragma once

#include <QHash>
#include <QStringList>

#include "platform/desktop.h"

namespace quippa {

class FakeClipboard;

// In-memory windows of other applications that answer Ctrl+C and Ctrl+V the
// way real ones do: copying their selection to the clipboard (at once, later,
// as non-text data or never) and keeping what is pasted.
class FakeDesktop : public Desktop {
    Q_OBJECT
public:
    enum class CopyBehaviour { Immediately, AfterDelay, NonText, Never };

    explicit FakeDesktop(FakeClipboard& clipboard, QObject* parent = nullptr)
        : Desktop(parent), m_clipboard(clipboard) {}

    WindowInfo activeWindow() override;
    bool activateWindow(quint64 windowId) override;
    bool sendControlChord(char letter, bool withShift) override;
    bool canSendKeys() const override { return m_canSendKeys; }
    // A desktop that lets no program press keys (Wayland without a virtual keyboard).
    void setCanSendKeys(bool can) { m_canSendKeys = can; }

    // Adds a window and makes it the active one.
    void openWindow(const WindowInfo& window, const QString& selection,
                    CopyBehaviour behaviour = CopyBehaviour::Immediately, int delayMs = 0);
    void closeWindow(quint64 windowId);

    QStringList pastedInto(quint64 windowId) const { return m_windows.value(windowId).pasted; }
    QStringList sentChords() const { return m_sentChords; }

private:
    struct Window {
        WindowInfo info;
        QString selection;
        CopyBehaviour behaviour = CopyBehaviour::Immediately;
        int delayMs = 0;
        QStringList pasted;
    };
    void focus(quint64 windowId);
    void copy(const Window& window);

    FakeClipboard& m_clipboard;
    QHash<quint64, Window> m_windows;
    quint64 m_active = 0;
    QStringList m_sentChords;
    bool m_canSendKeys = true;
};

}  // namespace quippa
