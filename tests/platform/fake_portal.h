#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace quippa::test {

// The desktop portal's GlobalShortcuts interface as a desktop offers it,
// registered on the given bus. Each request is answered through its Request
// object; the test decides whether the user accepts, which keys the desktop
// reports and when a shortcut is pressed.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    struct Bound {
        QString id;
        QString description;
        QString preferredTrigger;
    };

    // Takes the portal's name on the bus; false when it could not.
    bool registerOn(const QDBusConnection& bus);

    uint version() const { return 1; }
    // What the next BindShortcuts answers: 0 accepted, 1 cancelled by the user, 2 failed.
    void setResponse(uint response) { m_response = response; }
    // The keys the desktop reports for a shortcut, as its dialog would after the user changed them.
    void setTrigger(const QString& id, const QString& keys) { m_triggers.insert(id, keys); }

    QList<QList<Bound>> bindCalls() const { return m_bindCalls; }
    QString session() const { return m_session; }
    void press(const QString& id, const QString& session);
    void reportChangedKeys();

public Q_SLOTS:
    Q_SCRIPTABLE QDBusObjectPath CreateSession(const QVariantMap& options);
    Q_SCRIPTABLE QDBusObjectPath BindShortcuts(
        const QDBusObjectPath& session, const QList<std::pair<QString, QVariantMap>>& shortcuts,
        const QString& parentWindow, const QVariantMap& options);

private:
    QString requestPath(const QVariantMap& options);
    void respond(const QString& requestPath, const QVariantMap& results, uint response);
    QVariant shortcutsAnswer() const;

    QDBusConnection m_bus{QString()};
    uint m_response = 0;
    QString m_session;
    QHash<QString, QString> m_triggers;
    QList<Bound> m_bound;
    QList<QList<Bound>> m_bindCalls;
};

}  // namespace quippa::test
