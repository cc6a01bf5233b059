/*
 * Tracks and changes the active X11 window. The active window's id comes from _NET_ACTIVE_WINDOW
 * when the window manager lists that atom in _NET_SUPPORTED; otherwise it is the input focus,
 * walked up to its application window. Changes are noticed both from PropertyNotify on the root
 * and from a poll timer. Each change emits activeWindowChanged with describe()'s name and process
 * id. activateWindow asks both the window manager and the server, then polls until the focus
 * arrives. sendControlChord fakes the keys through XTest.
 */
#include "x11_desktop.h"

#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <optional>

#include "x11_connection.h"

// Xlib last: its macros (Status, None, Bool) clash with Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

Q_LOGGING_CATEGORY(lcDesktop, "quippa.desktop")

namespace quippa {

namespace {

// Source indication of a _NET_ACTIVE_WINDOW request; EWMH distinguishes a pager's request, made
// for the user, from an application's own.
constexpr long EwmhSourcePager = 2;

// A property of 32-bit items (windows, atoms, cardinals), or nothing.
std::optional<QList<unsigned long>> longsProperty(Display* display, Window window, Atom property,
                                                  Atom type) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reads up to 1024 items (the length counts 32-bit units) without deleting the property; a
    // type other than the one asked for yields nothing.
    const int status = XGetWindowProperty(display, window, property, 0, 1024, False, type,
                                          &actualType, &actualFormat, &count, &remaining, &data);
    std::optional<QList<unsigned long>> values;
    if (status == Success && actualType == type && actualFormat == 32) {
        // Xlib hands format-32 data back as an array of C longs, so each item is a full unsigned
        // long, 8 bytes on 64-bit systems.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values = QList<unsigned long>(items, items + count);
    }
    // Freed whether or not the type matched, since Xlib may return data either way.
    if (data) XFree(data);
    return values;
}

QString processName(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    // A pid of 0 or less, or an unreadable file, gives an empty name; comm ends in a newline,
    // which trimmed() drops.
    if (pid <= 0 || !comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// Waits without letting the user act, while Qt keeps serving other clients.
void pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // A nested loop: the timer is parented to the loop, and user input waits until the pause ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

X11Desktop::X11Desktop(X11Connection& connection, QObject* parent)
    : Desktop(parent), m_x(connection) {
    Display* display = m_x.display();
    XWindowAttributes attributes;
    XGetWindowAttributes(display, m_x.rootWindow(), &attributes);
    // Adds PropertyChangeMask to the mask this connection already has on the root, so earlier
    // selections stay.
    XSelectInput(display, m_x.rootWindow(), attributes.your_event_mask | PropertyChangeMask);
    XFlush(display);
    // Only changes of _NET_ACTIVE_WINDOW on the root matter; the connection hands over every other
    // event too.
    m_x.addEventHandler(this, [this](const XEvent& event) {
        if (event.type == PropertyNotify && event.xproperty.window == m_x.rootWindow() &&
            event.xproperty.atom == m_x.atom("_NET_ACTIVE_WINDOW"))
            checkActiveWindow();
    });
    connect(&m_poll, &QTimer::timeout, this, &X11Desktop::checkActiveWindow);
    // Runs even when the window manager tracks the active window, catching focus changes that come
    // without a property change.
    m_poll.start(PollIntervalMs);
    // Seeded here, so the first check emits only on a real change.
    m_lastActive = activeWindowId();
}

bool X11Desktop::windowManagerTracksActiveWindow() {
    const auto supported =
        longsProperty(m_x.display(), m_x.rootWindow(), m_x.atom("_NET_SUPPORTED"), XA_ATOM);
    // Asked anew on every call, one round trip each, so a window manager started or replaced later
    // is noticed.
    return supported && supported->contains(m_x.atom("_NET_ACTIVE_WINDOW"));
}

quint64 X11Desktop::activeWindowId() {
    if (windowManagerTracksActiveWindow()) {
        const auto active = longsProperty(m_x.display(), m_x.rootWindow(),
                                          m_x.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        // An empty or None property falls back to the input focus.
        if (active && !active->isEmpty() && active->front() != None) return active->front();
    }
    return focusedClientWindow();
}

quint64 X11Desktop::focusedClientWindow() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_x.display(), &focus, &revert);
    // None, PointerRoot and the root window all mean no client has the focus; 0 stands for none.
    if (focus == None || focus == PointerRoot || focus == m_x.rootWindow()) return 0;
    return clientWindowAtOrAbove(focus);
}

bool X11Desktop::hasClassHint(quint64 window) {
    XClassHint hint{nullptr, nullptr};
    const bool found = XGetClassHint(m_x.display(), window, &hint) != 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return found;
}

// The application window holding `window`: the nearest ancestor with a class
// hint, else (below a window manager's frame) the top-level one.
quint64 X11Desktop::clientWindowAtOrAbove(quint64 window) {
    quint64 topLevel = 0;
    // Trapped, because a window in the chain may vanish mid-walk; the walk then stops with
    // whatever topLevel holds.
    m_x.checkedRequests([&] {
        Window current = window;
        while (current != None && current != m_x.rootWindow()) {
            // A focused child of an application window climbs to that window, since it carries
            // WM_CLASS.
            if (hasClassHint(current)) {
                topLevel = current;
                return;
            }
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            // A failed query ends the walk with the last top-level found, or 0.
            if (!XQueryTree(m_x.display(), current, &root, &parent, &children, &count)) return;
            if (children) XFree(children);
            // A window whose parent is the root is a top-level, such as a window manager's frame;
            // it is the answer if no ancestor has a class hint.
            if (parent == root) topLevel = current;
            current = parent;
        }
    });
    return topLevel;
}

WindowInfo X11Desktop::describe(quint64 window) {
    WindowInfo info;
    // A window id of 0 gives an empty WindowInfo with id 0.
    if (window == 0) return info;
    const int error = m_x.checkedRequests([&] {
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(m_x.display(), window, &hint)) {
            // Prefers the class over the instance name unless the class is empty.
            info.applicationName = QString::fromLocal8Bit(
                hint.res_class && *hint.res_class ? hint.res_class : hint.res_name);
        }
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        const auto pid = longsProperty(m_x.display(), window, m_x.atom("_NET_WM_PID"), XA_CARDINAL);
        if (pid && !pid->isEmpty()) info.processId = static_cast<qint64>(pid->front());
    });
    if (error != 0) return {};  // the window went away meanwhile
    // Falls back to the process's name from /proc; without a pid this stays empty.
    if (info.applicationName.isEmpty()) info.applicationName = processName(info.processId);
    // Set only after the checks above, so every early return leaves id at 0.
    info.id = window;
    return info;
}

WindowInfo X11Desktop::activeWindow() {
    return describe(activeWindowId());
}

void X11Desktop::checkActiveWindow() {
    const quint64 active = activeWindowId();
    // The event handler and the timer both call this; this check lets only one of them emit.
    if (active == m_lastActive) return;
    m_lastActive = active;
    Q_EMIT activeWindowChanged(describe(active));
}

bool X11Desktop::activateWindow(quint64 windowId) {
    Display* display = m_x.display();
    XWindowAttributes attributes;
    bool viewable = false;
    // Catches destroyed windows (an error) and unmapped or minimized ones (not IsViewable).
    const int error = m_x.checkedRequests([&] {
        viewable = XGetWindowAttributes(display, windowId, &attributes) &&
                   attributes.map_state == IsViewable;
    });
    if (error != 0 || !viewable) {
        qCWarning(lcDesktop) << "Window" << Qt::hex << windowId << "is gone or not shown";
        return false;
    }
    // Already active: nothing is sent.
    if (activeWindowId() == windowId) return true;

    if (windowManagerTracksActiveWindow()) {
        // The EWMH request: a _NET_ACTIVE_WINDOW client message sent to the root with the
        // substructure masks, which the window manager answers.
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = windowId;
        message.xclient.message_type = m_x.atom("_NET_ACTIVE_WINDOW");
        message.xclient.format = 32;
        message.xclient.data.l[0] = EwmhSourcePager;
        message.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, m_x.rootWindow(), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
    }
    // Also raises and focuses the window directly; the result is not checked, as the loop below
    // decides success.
    m_x.checkedRequests([&] {
        XRaiseWindow(display, windowId);
        XSetInputFocus(display, windowId, RevertToParent, CurrentTime);
    });
    // Checks every 10 ms for up to ActivationTimeoutMs, up to 100 checks at 1000 ms; either source
    // reporting the window counts.
    for (int waited = 0; waited < ActivationTimeoutMs; waited += 10) {
        if (activeWindowId() == windowId || focusedClientWindow() == windowId) return true;
        pause(10);
    }
    qCWarning(lcDesktop) << "Window" << Qt::hex << windowId << "did not take the focus";
    return false;
}

bool X11Desktop::canSendKeys() const {
    return m_x.hasXTest();
}

bool X11Desktop::sendControlChord(char letter, bool withShift) {
    Display* display = m_x.display();
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    // Latin-1 keysyms equal their character codes, so the letter 'v' is the keysym XK_v.
    const KeyCode key = XKeysymToKeycode(display, static_cast<KeySym>(letter));
    // Any missing piece fails before a single key is sent.
    if (!m_x.hasXTest() || control == 0 || key == 0 || (withShift && shift == 0)) return false;
    // Keys the user still holds (the shortcut that started this) would turn
    // Ctrl+C into another chord, and a held grabbed key keeps the keyboard ours.
    char pressed[32];
    // 32 bytes, one bit per keycode from 0 to 255.
    XQueryKeymap(display, pressed);
    // Starts at 8, since X never uses keycodes below 8.
    for (int code = 8; code < 256; ++code) {
        if (pressed[code / 8] & (1 << (code % 8)))
            XTestFakeKeyEvent(display, static_cast<unsigned>(code), False, CurrentTime);
    }
    // Control, then Shift, then the key are pressed, and all are released in reverse order.
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    if (withShift) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (withShift) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    // Waits until the server has processed the fake events, so the target has the keys before the
    // caller goes on.
    XSync(display, False);
    return true;
}

}  // namespace quippa
