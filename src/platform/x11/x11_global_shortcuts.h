#pragma once

#include <QList>

#include "platform/global_shortcuts.h"

namespace quippa {

class X11Connection;

// Global shortcuts as passive key grabs on the root window, each also with
// Caps Lock and Num Lock on so that the lock keys do not disable them.
class X11GlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT
public:
    explicit X11GlobalShortcuts(X11Connection& connection, QObject* parent = nullptr);
    ~X11GlobalShortcuts() override;

    QList<ShortcutRecord> setShortcuts(const QList<ShortcutRecord>& shortcuts) override;

private:
    struct Grab {
        unsigned int keycode = 0;
        unsigned int modifiers = 0;
    };
    struct ModifierMasks {
        unsigned int alt = 0;
        unsigned int super = 0;
        unsigned int numLock = 0;
    };
    std::optional<Grab> grabFor(const ShortcutRecord& shortcut) const;
    QList<unsigned int> lockVariants() const;
    bool grab(const Grab& grab);
    void ungrab(const Grab& grab);
    void ungrabAll();
    void keyPressed(unsigned int keycode, unsigned int state);
    void readModifierMasks();

    X11Connection& m_x;
    ModifierMasks m_masks;
    QList<ShortcutRecord> m_shortcuts;
    QList<Grab> m_grabs;
    unsigned int m_heldKeycode = 0;  // the grabbed key held down, to skip auto-repeat
};

}  // namespace quippa
