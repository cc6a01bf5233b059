#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <Qt>
#include <functional>

#include "core/shortcut_record.h"

namespace quippa {

// How system-wide shortcuts reach Quippa on this desktop.
enum class ShortcutBinding {
    KeyGrabs,         // Quippa takes the keys itself (X11)
    DesktopPortal,    // the desktop binds them and lets the user confirm or change the keys
    DesktopSettings,  // only the desktop's own keyboard settings can run Quippa's commands
};

// System-wide shortcuts: presses of the registered shortcuts in any application.
class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    // What a shortcut does, in the user's words, for desktops that list them.
    using Describer = std::function<QString(const ShortcutRecord&)>;

    using QObject::QObject;

    // Registers exactly these shortcuts (unset records are skipped) and releases
    // every other one registered before. Returns those that could not be
    // registered, for instance because another program holds them; a desktop
    // that answers later reports through unavailableChanged.
    virtual QList<ShortcutRecord> setShortcuts(const QList<ShortcutRecord>& shortcuts) = 0;

    virtual ShortcutBinding binding() const { return ShortcutBinding::KeyGrabs; }
    // Whether binding() is final: a desktop asked over the bus answers later.
    virtual bool bindingKnown() const { return true; }
    // The keys the desktop says press the shortcut (it may bind others than
    // asked for); empty when it says nothing.
    virtual QString desktopTrigger(const ShortcutRecord&) const { return {}; }

    void setDescriber(Describer describer) { m_describer = std::move(describer); }

Q_SIGNALS:
    // A registered shortcut was pressed, as a Qt key with its modifiers.
    void activated(int qtKey, Qt::KeyboardModifiers modifiers);
    // A registered shortcut was pressed, named by the desktop rather than by its keys.
    void shortcutActivated(const quippa::ShortcutRecord& shortcut);
    // The desktop answered late: these registered shortcuts do not reach Quippa.
    void unavailableChanged(const QList<quippa::ShortcutRecord>& unavailable);
    // binding() or a desktopTrigger() changed.
    void bindingChanged();

protected:
    QString describe(const ShortcutRecord& shortcut) const {
        return m_describer ? m_describer(shortcut) : QString();
    }

private:
    Describer m_describer;
};

}  // namespace quippa
