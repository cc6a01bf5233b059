#include "virtual_keyboard.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstring>

#include <virtual-keyboard-unstable-v1-client-protocol.h>
#include "wayland_connection.h"

Q_LOGGING_CATEGORY(lcKeyboard, "quippa.wayland.keyboard")

namespace quippa {

namespace {

// The US layout: Ctrl+C and Ctrl+V sit on the same keys in every Latin layout,
// and the keymap travels with the keys, so the receiving program reads them right.
struct Keymap {
    std::string text;
    unsigned controlMask = 0;
    unsigned shiftMask = 0;
};

std::optional<Keymap> usKeymap() {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return std::nullopt;
    const xkb_rule_names names{nullptr, nullptr, "us", nullptr, nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::optional<Keymap> result;
    if (keymap) {
        if (char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1)) {
            result = Keymap{text, 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL),
                            1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT)};
            std::free(text);
        }
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
    return result;
}

// The keymap in a file the compositor maps, as the protocol passes it.
int keymapFile(const std::string& text) {
    const int fd = memfd_create("quippa-keymap", MFD_CLOEXEC);
    if (fd < 0) return -1;
    const size_t size = text.size() + 1;  // with the closing zero
    if (write(fd, text.c_str(), size) != ssize_t(size)) {
        close(fd);
        return -1;
    }
    return fd;
}

unsigned evdevCodeFor(char letter) {
    switch (letter) {
        case 'a':
            return KEY_A;
        case 'c':
            return KEY_C;
        case 'v':
            return KEY_V;
        default:
            return 0;
    }
}

uint32_t milliseconds() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return uint32_t(clock.elapsed());
}

}  // namespace

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::create(WaylandConnection& connection) {
    if (!connection.virtualKeyboards() || !connection.seat()) return nullptr;
    const std::optional<Keymap> keymap = usKeymap();
    const int fd = keymap ? keymapFile(keymap->text) : -1;
    if (fd < 0) {
        qCWarning(lcKeyboard) << "No keymap for the virtual keyboard:" << std::strerror(errno);
        return nullptr;
    }
    auto* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        connection.virtualKeyboards(), connection.seat());
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, uint32_t(fd),
                                   uint32_t(keymap->text.size() + 1));
    close(fd);
    // A compositor that refuses ends the connection here rather than at the first key.
    if (!connection.roundtrip()) {
        qCWarning(lcKeyboard) << "The compositor refused a virtual keyboard";
        return nullptr;
    }
    return std::unique_ptr<VirtualKeyboard>(
        new VirtualKeyboard(connection, keyboard, keymap->controlMask, keymap->shiftMask));
}

VirtualKeyboard::VirtualKeyboard(WaylandConnection& connection, zwp_virtual_keyboard_v1* keyboard,
                                 unsigned controlMask, unsigned shiftMask)
    : m_connection(connection),
      m_keyboard(keyboard),
      m_controlMask(controlMask),
      m_shiftMask(shiftMask) {}

VirtualKeyboard::~VirtualKeyboard() {
    zwp_virtual_keyboard_v1_destroy(m_keyboard);
    m_connection.flush();
}

void VirtualKeyboard::key(unsigned evdevCode, bool pressed) {
    zwp_virtual_keyboard_v1_key(
        m_keyboard, milliseconds(), evdevCode,
        pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

bool VirtualKeyboard::pressControlChord(char letter, bool withShift) {
    const unsigned letterCode = evdevCodeFor(letter);
    if (letterCode == 0) return false;
    const unsigned modifiers = m_controlMask | (withShift ? m_shiftMask : 0);
    key(KEY_LEFTCTRL, true);
    if (withShift) key(KEY_LEFTSHIFT, true);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, modifiers, 0, 0, 0);
    key(letterCode, true);
    key(letterCode, false);
    if (withShift) key(KEY_LEFTSHIFT, false);
    key(KEY_LEFTCTRL, false);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
    return m_connection.roundtrip();
}

}  // namespace quippa
