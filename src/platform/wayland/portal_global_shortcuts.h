#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QVariantMap>
#include <functional>

#include "platform/global_shortcuts.h"

namespace quippa {

// Global shortcuts bound by the desktop through the XDG desktop portal's
// GlobalShortcuts interface. The desktop shows its own dialog where the user
// confirms or changes the keys, and names the shortcut when it is pressed.
// Every call is asynchronous: that dialog may stay open for a long time.
// Where the portal lacks the interface, binding() turns to DesktopSettings.
class PortalGlobalShortcuts : public GlobalShortcuts, protected QDBusContext {
    Q_OBJECT
public:
    explicit PortalGlobalShortcuts(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);

    QList<ShortcutRecord> setShortcuts(const QList<ShortcutRecord>& shortcuts) override;
    ShortcutBinding binding() const override;
    QString desktopTrigger(const ShortcutRecord& shortcut) const override;

    bool bindingKnown() const override { return m_state != State::Asking; }
    // The shortcut's name towards the portal.
    static QString shortcutId(const ShortcutRecord& shortcut);

private Q_SLOTS:
    void portalActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                         const QVariantMap& options);
    void portalShortcutsChanged(const QDBusMessage& message);
    void requestAnswered(uint response, const QVariantMap& results);

private:
    enum class State { Asking, CreatingSession, Ready, Missing, Refused };
    using Answer = std::function<void(uint response, const QVariantMap& results)>;

    void createSession();
    void bindWanted();
    // Calls a portal method that answers through a Request object's Response signal.
    void request(const QString& method, QVariantList arguments, QVariantMap options, Answer answer);
    void settle(State state);
    void takeTriggers(const QVariant& shortcuts);
    QList<ShortcutRecord> wantedAndSet() const;

    QDBusConnection m_bus;
    State m_state = State::Asking;
    QString m_session;
    QList<ShortcutRecord> m_wanted;
    QList<ShortcutRecord> m_bound;  // as last sent to the portal
    bool m_binding = false;         // a BindShortcuts request is open
    QHash<QString, ShortcutRecord> m_byId;
    QHash<QString, QString> m_triggers;     // by shortcut id, as the portal describes them
    QHash<QString, Answer> m_openRequests;  // by request object path
    int m_nextToken = 0;
};

}  // namespace quippa
