#pragma once

#include <QObject>
#include <memory>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwp_virtual_keyboard_manager_v1;

class QSocketNotifier;

namespace quippa {

// Quippa's own connection to the Wayland compositor, apart from the toolkit's,
// for the protocols the toolkit does not speak: reading and setting the
// selections without focus (wlroots data control) and typing keys (virtual
// keyboard). Which of them the compositor offers is found out once, at the start.
class WaylandConnection : public QObject {
    Q_OBJECT
public:
    // A connection to $WAYLAND_DISPLAY; null when there is no compositor to talk to.
    static std::unique_ptr<WaylandConnection> open();
    ~WaylandConnection() override;

    wl_display* display() const { return m_display; }
    wl_seat* seat() const { return m_seat; }
    zwlr_data_control_manager_v1* dataControl() const { return m_dataControl; }
    uint32_t dataControlVersion() const { return m_dataControlVersion; }
    zwp_virtual_keyboard_manager_v1* virtualKeyboards() const { return m_virtualKeyboards; }

    // Sends what is queued and handles what the compositor sent, without waiting.
    void flush();
    // Waits until the compositor has handled every request sent so far; false
    // when the connection broke.
    bool roundtrip();

private:
    explicit WaylandConnection(wl_display* display);
    void readEvents();
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
    static void globalRemove(void* data, wl_registry* registry, uint32_t name);

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_data_control_manager_v1* m_dataControl = nullptr;
    uint32_t m_dataControlVersion = 0;
    zwp_virtual_keyboard_manager_v1* m_virtualKeyboards = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace quippa
