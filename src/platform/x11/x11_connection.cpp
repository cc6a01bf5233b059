/*
 * Keeps the program's own Xlib connection, separate from the toolkit's. A process-wide error
 * handler routes each X error to the connection that owns its display, which either logs it or,
 * inside checkedRequests, traps it for the caller. A socket notifier on the connection's
 * descriptor drives dispatchPendingEvents, which hands every event to every registered handler.
 * Atoms are interned once per name and cached.
 */
#include "x11_connection.h"

#include <QList>
#include <QLoggingCategory>
#include <QSocketNotifier>

// Xlib last: its macros (Status, None, Bool) clash with Qt headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

Q_LOGGING_CATEGORY(lcX11, "quippa.x11")

namespace quippa {

namespace {

// Xlib keeps one error handler per process; ours serves Quippa's connections
// and hands every other display to the handler that was there before.
XErrorHandler previousErrorHandler = nullptr;
// A function-local static, so the list exists before the first connection registers itself.
QList<X11Connection*>& openConnections() {
    static QList<X11Connection*> connections;
    return connections;
}

// Returning from here keeps Xlib from running its default handler, which would end the program.
int handleXError(Display* display, XErrorEvent* error) {
    for (X11Connection* connection : openConnections()) {
        if (connection->display() != display) continue;
        connection->noteError(error->error_code, error->request_code);
        return 0;
    }
    // Displays that are not the program's own, such as the toolkit's, go to the earlier handler,
    // or are dropped when there was none.
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display) : m_display(display) {
    m_root = DefaultRootWindow(display);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    m_hasXTest = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    // Only the first connection installs the handler; the check below keeps the handler from
    // recording itself as the previous one and calling itself forever.
    if (openConnections().isEmpty()) {
        XErrorHandler previous = XSetErrorHandler(&handleXError);
        if (previous != &handleXError) previousErrorHandler = previous;
    }
    openConnections() << this;
    // Parented to this connection, so it is deleted along with it.
    auto* notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &X11Connection::dispatchPendingEvents);
}

X11Connection::~X11Connection() {
    openConnections().removeOne(this);
    // The last connection to close restores the earlier handler; it leaves the list first, so no
    // error from the closing display reaches it.
    if (openConnections().isEmpty()) XSetErrorHandler(previousErrorHandler);
    XCloseDisplay(m_display);
}

void X11Connection::noteError(int errorCode, int requestCode) {
    // Only the first trapped error is kept: if two requests fail, the caller gets the code of the
    // earlier one.
    if (m_trapping) {
        if (m_trappedError == 0) m_trappedError = errorCode;
    } else {
        qCWarning(lcX11) << "X error" << errorCode << "on request" << requestCode;
    }
}

unsigned long X11Connection::atom(const char* name) {
    auto found = m_atoms.find(name);
    // With only_if_exists False, the server creates a missing atom. Each new name costs one round
    // trip; later lookups come from the hash.
    if (found == m_atoms.end()) found = m_atoms.insert(name, XInternAtom(m_display, name, False));
    return found.value();
}

int X11Connection::checkedRequests(const std::function<void()>& requests) {
    // Flushes earlier requests and collects their errors first, so those are logged rather than
    // blamed on these requests.
    XSync(m_display, False);
    m_trapping = true;
    m_trappedError = 0;
    requests();
    // Waits until the server has answered every request, so their errors arrive while trapping is
    // still on.
    XSync(m_display, False);
    m_trapping = false;
    return m_trappedError;
}

void X11Connection::addEventHandler(QObject* owner, EventHandler handler) {
    m_handlers.insert(owner, std::move(handler));
    // One handler per owner: adding again replaces it, and the handler goes away when its owner is
    // destroyed.
    connect(owner, &QObject::destroyed, this, [this, owner] { m_handlers.remove(owner); });
}

void X11Connection::dispatchPendingEvents() {
    // Drains everything already queued, since the notifier fires only when new data reaches the
    // socket.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // Keeps Xlib's keycode-to-keysym tables current for all handlers after a layout change.
        if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
        const auto handlers = m_handlers;  // a handler may add or remove handlers
        for (const EventHandler& handler : handlers) handler(event);
    }
}

}  // namespace quippa
