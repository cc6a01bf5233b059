#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

struct _XDisplay;
union _XEvent;

namespace quippa {

// Quippa's own connection to the X server, apart from the toolkit's: its
// errors never end the program, and its events reach the handlers below.
class X11Connection : public QObject {
    Q_OBJECT
public:
    using EventHandler = std::function<void(const _XEvent& event)>;

    // A connection to $DISPLAY; null when there is no X server to talk to.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection() override;

    _XDisplay* display() const { return m_display; }
    unsigned long rootWindow() const { return m_root; }
    // Whether synthetic key presses (the XTest extension) are available.
    bool hasXTest() const { return m_hasXTest; }
    unsigned long atom(const char* name);

    // Runs the requests and waits for the server's answer; returns the X error
    // code of the first request that failed, 0 when none did.
    int checkedRequests(const std::function<void()>& requests);

    void addEventHandler(QObject* owner, EventHandler handler);

    // Called for each X error on this connection.
    void noteError(int errorCode, int requestCode);

private:
    explicit X11Connection(_XDisplay* display);
    // Handles what the server sent so far.
    void dispatchPendingEvents();

    _XDisplay* m_display;
    unsigned long m_root = 0;
    bool m_hasXTest = false;
    int m_trappedError = 0;
    bool m_trapping = false;
    QHash<QByteArray, unsigned long> m_atoms;
    QHash<QObject*, EventHandler> m_handlers;
};

}  // namespace quippa
