#pragma once

#include <QList>
#include <QObject>
#include <Qt>

#include "core/shortcut_record.h"

namespace quippa {

// System-wide shortcuts: presses of the registered shortcuts in any application.
class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers exactly these shortcuts (unset records are skipped) and releases
    // every other one registered before. Returns those that could not be
    // registered, for instance because another program holds them.
    virtual QList<ShortcutRecord> setShortcuts(const QList<ShortcutRecord>& shortcuts) = 0;

Q_SIGNALS:
    // A registered shortcut was pressed, as a Qt key with its modifiers.
    void activated(int qtKey, Qt::KeyboardModifiers modifiers);
};

}  // namespace quippa
