/*
 * Grabs global shortcuts on the X root window and reports their presses as Qt keys. setShortcuts
 * turns each ShortcutRecord through grabFor into a keycode and an X modifier mask, grabs it under
 * every Caps Lock and Num Lock combination, and returns those it could not grab. The Alt, Super
 * and Num Lock bits come from the server's modifier map; on a keyboard mapping change they are
 * read again and every grab is redone. Presses on the root go back through keysym to a Qt key and
 * modifiers and are emitted as activated, once per hold.
 */
#include "x11_global_shortcuts.h"

#include <QLoggingCategory>
#include <array>

#include "core/modifier_mapping.h"
#include "x11_connection.h"

// Xlib last: its macros (Status, None, Bool) clash with Qt headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

Q_LOGGING_CATEGORY(lcGrabs, "quippa.shortcuts")

namespace quippa {

namespace {

// Pairs an X keysym with a Qt key, read in either direction.
struct KeyName {
    KeySym keysym;
    int qtKey;
};

// Keys without a character, both ways between X keysyms and Qt keys.
constexpr std::array SpecialKeys = {
    KeyName{XK_Escape, Qt::Key_Escape},
    KeyName{XK_Tab, Qt::Key_Tab},
    KeyName{XK_ISO_Left_Tab, Qt::Key_Backtab},
    KeyName{XK_BackSpace, Qt::Key_Backspace},
    KeyName{XK_Return, Qt::Key_Return},
    KeyName{XK_KP_Enter, Qt::Key_Enter},
    KeyName{XK_Up, Qt::Key_Up},
    KeyName{XK_Down, Qt::Key_Down},
    KeyName{XK_Left, Qt::Key_Left},
    KeyName{XK_Right, Qt::Key_Right},
    KeyName{XK_Insert, Qt::Key_Insert},
    KeyName{XK_Delete, Qt::Key_Delete},
    KeyName{XK_Home, Qt::Key_Home},
    KeyName{XK_End, Qt::Key_End},
    KeyName{XK_Prior, Qt::Key_PageUp},
    KeyName{XK_Next, Qt::Key_PageDown},
    KeyName{XK_Print, Qt::Key_Print},
    KeyName{XK_Scroll_Lock, Qt::Key_ScrollLock},
    KeyName{XK_Pause, Qt::Key_Pause},
    KeyName{XK_Sys_Req, Qt::Key_SysReq},
    KeyName{XK_Menu, Qt::Key_Menu},
    KeyName{XK_Clear, Qt::Key_Clear},
    KeyName{XK_Help, Qt::Key_Help},
};

KeySym keysymForQtKey(int qtKey) {
    // F keys are contiguous in both: Qt::Key_F12 gives XK_F1 + 11, which is XK_F12.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35) return XK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyName& key : SpecialKeys) {
        if (key.qtKey == qtKey) return key.keysym;
    }
    // NoSymbol tells the caller to find the key by its character.
    return NoSymbol;
}

// The Qt key of a keysym: special keys by the table, keypad digits and signs as
// their characters, every other key by its character, upper-cased as Qt does.
int qtKeyForKeysym(KeySym keysym, bool* keypad) {
    *keypad = false;
    if (keysym >= XK_F1 && keysym <= XK_F35) return Qt::Key_F1 + static_cast<int>(keysym - XK_F1);
    for (const KeyName& key : SpecialKeys) {
        if (key.keysym == keysym) return key.qtKey;
    }
    *keypad = keysym >= XK_KP_Space && keysym <= XK_KP_9;
    const char32_t character = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
    // Keysyms without a character give 0 here, as do control characters; the caller then ignores
    // the press.
    if (character < 0x20) return 0;
    const QString upper = QString::fromUcs4(&character, 1).toUpper();
    // 'a' becomes 'A', which is Qt::Key_A. An upper case longer than one character, such as 'ß'
    // becoming "SS", keeps the original code point.
    return upper.size() == 1 ? upper.front().unicode() : static_cast<int>(character);
}

struct ModifierBit {
    unsigned int mask;
    Qt::KeyboardModifier qt;
};

// X's modifier bits and the Qt modifiers they stand for; Alt and Super sit on
// whichever bits the keyboard map gives them.
std::array<ModifierBit, 4> modifierBits(unsigned int alt, unsigned int super) {
    // Shift and Control have fixed bits; Alt and Super use the bits passed in.
    return {{{ShiftMask, Qt::ShiftModifier},
             {ControlMask, Qt::ControlModifier},
             {alt, Qt::AltModifier},
             {super, Qt::MetaModifier}}};
}

unsigned int maskOfModifierKey(const XModifierKeymap* map, Display* display,
                               std::initializer_list<KeySym> keysyms) {
    // Scans the eight modifier rows (Shift, Lock, Control, Mod1 to Mod5), each holding
    // max_keypermod keycodes, and returns the bit of the first row with a matching key. Alt_L in
    // row 3 gives 1 << 3, which is Mod1Mask.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
            if (code == 0) continue;
            for (const KeySym keysym : keysyms) {
                // Compares the key's unshifted keysym in group 0.
                if (XkbKeycodeToKeysym(display, code, 0, 0) == keysym) return 1u << modifier;
            }
        }
    }
    return 0;
}

}  // namespace

X11GlobalShortcuts::X11GlobalShortcuts(X11Connection& connection, QObject* parent)
    : GlobalShortcuts(parent), m_x(connection) {
    Bool detectable = False;
    // With detectable auto-repeat, a held key sends repeated KeyPress events with no KeyRelease
    // between them, which m_heldKeycode then swallows; whether the server agreed is not checked.
    XkbSetDetectableAutoRepeat(m_x.display(), True, &detectable);
    readModifierMasks();
    m_x.addEventHandler(this, [this](const XEvent& event) {
        // Grabs are made on the root, so only presses delivered there are shortcuts.
        if (event.type == KeyPress && event.xkey.window == m_x.rootWindow())
            keyPressed(event.xkey.keycode, event.xkey.state);
        else if (event.type == KeyRelease && event.xkey.keycode == m_heldKeycode)
            m_heldKeycode = 0;
        else if (event.type == MappingNotify && event.xmapping.request != MappingPointer) {
            // The keyboard layout changed: the same shortcuts may sit on other keys.
            readModifierMasks();
            // A copy, so the argument stays apart from the member that setShortcuts reassigns; the
            // list of failures is not used here.
            const QList<ShortcutRecord> shortcuts = m_shortcuts;
            setShortcuts(shortcuts);
        }
    });
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
    ungrabAll();
    // Flushes so the ungrabs reach the server before the connection can close.
    XFlush(m_x.display());
}

void X11GlobalShortcuts::readModifierMasks() {
    Display* display = m_x.display();
    XModifierKeymap* map = XGetModifierMapping(display);
    // Without a map, the masks read earlier stay as they are.
    if (!map) return;
    // Meta_L also counts as Alt.
    m_masks.alt = maskOfModifierKey(map, display, {XK_Alt_L, XK_Alt_R, XK_Meta_L});
    m_masks.super = maskOfModifierKey(map, display, {XK_Super_L, XK_Super_R});
    m_masks.numLock = maskOfModifierKey(map, display, {XK_Num_Lock});
    XFreeModifiermap(map);
    // Alt and Super fall back to Mod1 and Mod4 when no key in the map carries them; Num Lock may
    // stay 0.
    if (!m_masks.alt) m_masks.alt = Mod1Mask;
    if (!m_masks.super) m_masks.super = Mod4Mask;
}

std::optional<X11GlobalShortcuts::Grab> X11GlobalShortcuts::grabFor(
    const ShortcutRecord& shortcut) const {
    Display* display = m_x.display();
    const int qtKey = ShortcutRecord::qtKeyForStoredCode(shortcut.keyCode);
    KeySym keysym = keysymForQtKey(qtKey);
    if (keysym == NoSymbol) {
        // A character key: its character tells the key and whether Shift makes it.
        const QList<uint> characters = shortcut.keyEquivalent.toUcs4();
        if (characters.isEmpty()) return std::nullopt;
        keysym = xkb_utf32_to_keysym(characters.front());
    }
    // 0 when no key on the current layout produces the keysym; such a shortcut cannot be grabbed.
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0) return std::nullopt;

    unsigned int modifiers = 0;
    const Qt::KeyboardModifiers wanted = qtModifiersForFlags(shortcut.modifierFlags);
    for (const ModifierBit& bit : modifierBits(m_masks.alt, m_masks.super)) {
        if (wanted & bit.qt) modifiers |= bit.mask;
    }
    // A keysym found only on the shifted level needs Shift: on a layout where '!' is Shift+1, the
    // keycode of '1' is grabbed with ShiftMask.
    if (XkbKeycodeToKeysym(display, keycode, 0, 0) != keysym &&
        XkbKeycodeToKeysym(display, keycode, 0, 1) == keysym)
        modifiers |= ShiftMask;
    return Grab{keycode, modifiers};
}

QList<unsigned int> X11GlobalShortcuts::lockVariants() const {
    // Every shortcut is grabbed with each lock state so it fires whether Caps Lock or Num Lock is
    // on: four variants with Num Lock, two without.
    QList<unsigned int> variants{0, LockMask};
    if (m_masks.numLock) variants << m_masks.numLock << (m_masks.numLock | LockMask);
    return variants;
}

bool X11GlobalShortcuts::grab(const Grab& grab) {
    const int error = m_x.checkedRequests([&] {
        // Another client already grabbing the same combination makes the server report an error,
        // which comes back as the trapped code.
        for (const unsigned int lock : lockVariants())
            XGrabKey(m_x.display(), static_cast<int>(grab.keycode), grab.modifiers | lock,
                     m_x.rootWindow(), False, GrabModeAsync, GrabModeAsync);
    });
    if (error != 0) ungrab(grab);  // keep no half of a shortcut
    return error == 0;
}

void X11GlobalShortcuts::ungrab(const Grab& grab) {
    m_x.checkedRequests([&] {
        for (const unsigned int lock : lockVariants())
            XUngrabKey(m_x.display(), static_cast<int>(grab.keycode), grab.modifiers | lock,
                       m_x.rootWindow());
    });
}

void X11GlobalShortcuts::ungrabAll() {
    // as_const keeps the list from detaching while it is read.
    for (const Grab& grab : std::as_const(m_grabs)) ungrab(grab);
    m_grabs.clear();
}

QList<ShortcutRecord> X11GlobalShortcuts::setShortcuts(const QList<ShortcutRecord>& shortcuts) {
    // All previous grabs go first; m_shortcuts keeps the list so a mapping change can grab it
    // again.
    ungrabAll();
    m_shortcuts = shortcuts;
    QList<ShortcutRecord> failed;
    for (const ShortcutRecord& shortcut : shortcuts) {
        // Unset shortcuts are skipped and not reported as failed.
        if (!shortcut.isSet()) continue;
        const auto wanted = grabFor(shortcut);
        // A second shortcut that yields the same keycode and mask as an earlier one is skipped
        // silently and not reported as failed.
        const bool duplicate =
            wanted && std::any_of(m_grabs.begin(), m_grabs.end(), [&](auto& g) {
                return g.keycode == wanted->keycode && g.modifiers == wanted->modifiers;
            });
        if (duplicate) continue;
        // No grab (no key for it) or a refused grab puts the shortcut on the failed list.
        if (wanted && grab(*wanted)) {
            m_grabs << *wanted;
        } else {
            qCDebug(lcGrabs) << "Could not grab" << shortcut.keyEquivalent
                             << shortcut.modifierFlags;
            failed << shortcut;
        }
    }
    return failed;
}

void X11GlobalShortcuts::keyPressed(unsigned int keycode, unsigned int state) {
    if (keycode == m_heldKeycode) return;  // auto-repeat of a held shortcut
    m_heldKeycode = keycode;
    // Bits 13 and 14 of the state hold the XKB group; the level depends on Shift alone.
    const int group = static_cast<int>((state >> 13) & 3);
    const int level = (state & ShiftMask) ? 1 : 0;
    KeySym keysym = XkbKeycodeToKeysym(m_x.display(), static_cast<KeyCode>(keycode), group, level);
    // A key with nothing in the current group is read from group 0 instead.
    if (keysym == NoSymbol)
        keysym = XkbKeycodeToKeysym(m_x.display(), static_cast<KeyCode>(keycode), 0, level);
    bool keypad = false;
    const int qtKey = qtKeyForKeysym(keysym, &keypad);
    // A key with no Qt equivalent emits nothing, but it still counts as held.
    if (qtKey == 0) return;
    Qt::KeyboardModifiers modifiers;
    // Lock and Num Lock have no entry here, so they never reach the emitted modifiers.
    for (const ModifierBit& bit : modifierBits(m_masks.alt, m_masks.super)) {
        if (state & bit.mask) modifiers |= bit.qt;
    }
    // Keypad keys carry Qt::KeypadModifier, as Qt marks them.
    if (keypad) modifiers |= Qt::KeypadModifier;
    Q_EMIT activated(qtKey, modifiers);
}

}  // namespace quippa
