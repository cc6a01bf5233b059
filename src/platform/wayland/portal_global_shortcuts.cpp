#include "portal_global_shortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <algorithm>
#include <utility>

#include "xdg_shortcut_trigger.h"

Q_LOGGING_CATEGORY(lcPortal, "quippa.shortcuts.portal")

namespace quippa {

namespace {

constexpr char Service[] = "org.freedesktop.portal.Desktop";
constexpr char DesktopPath[] = "/org/freedesktop/portal/desktop";
constexpr char Interface[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr char RequestInterface[] = "org.freedesktop.portal.Request";

// The portal's a(sa{sv}): shortcut ids with their properties.
using PortalShortcuts = QList<std::pair<QString, QVariantMap>>;

// The shortcuts of a portal answer, by id with the keys the desktop bound;
// nothing when the value is not of the documented type.
std::optional<QHash<QString, QString>> triggersIn(const QVariant& value) {
    if (value.typeId() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})")) return std::nullopt;
    QHash<QString, QString> triggers;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString id;
        QVariantMap properties;
        argument.beginStructure();
        argument >> id >> properties;
        argument.endStructure();
        triggers.insert(id, properties.value(QStringLiteral("trigger_description")).toString());
    }
    argument.endArray();
    return triggers;
}

}  // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(const QDBusConnection& bus, QObject* parent)
    : GlobalShortcuts(parent), m_bus(bus) {
    qDBusRegisterMetaType<std::pair<QString, QVariantMap>>();
    qDBusRegisterMetaType<PortalShortcuts>();
    if (!m_bus.isConnected()) {
        settle(State::Missing);
        return;
    }
    QDBusMessage probe = QDBusMessage::createMethodCall(
        Service, DesktopPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    probe << QString::fromLatin1(Interface) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(probe), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) {
            qCInfo(lcPortal).noquote()
                << "The desktop portal offers no global shortcuts:" << w->error().message();
            settle(State::Missing);
            return;
        }
        createSession();
    });
}

QString PortalGlobalShortcuts::shortcutId(const ShortcutRecord& shortcut) {
    return QStringLiteral("shortcut-%1-%2").arg(shortcut.modifierFlags).arg(shortcut.keyCode);
}

QList<ShortcutRecord> PortalGlobalShortcuts::wantedAndSet() const {
    QList<ShortcutRecord> set;
    for (const ShortcutRecord& shortcut : m_wanted) {
        const bool listed = std::any_of(set.begin(), set.end(), [&](const ShortcutRecord& other) {
            return other.matches(shortcut);
        });
        if (shortcut.isSet() && !listed) set << shortcut;
    }
    return set;
}

QList<ShortcutRecord> PortalGlobalShortcuts::setShortcuts(const QList<ShortcutRecord>& shortcuts) {
    m_wanted = shortcuts;
    // Presses of shortcuts no longer wanted (while one is being recorded, say) go nowhere.
    m_byId.clear();
    for (const ShortcutRecord& shortcut : wantedAndSet())
        m_byId.insert(shortcutId(shortcut), shortcut);
    switch (m_state) {
        case State::Missing:
        case State::Refused:
            return wantedAndSet();
        case State::Ready:
            bindWanted();
            break;
        case State::Asking:
        case State::CreatingSession:
            break;  // bound once the session is there
    }
    return {};
}

ShortcutBinding PortalGlobalShortcuts::binding() const {
    return m_state == State::Missing ? ShortcutBinding::DesktopSettings
                                     : ShortcutBinding::DesktopPortal;
}

QString PortalGlobalShortcuts::desktopTrigger(const ShortcutRecord& shortcut) const {
    return m_triggers.value(shortcutId(shortcut));
}

void PortalGlobalShortcuts::settle(State state) {
    m_state = state;
    if (state == State::Missing || state == State::Refused) {
        m_triggers.clear();
        Q_EMIT unavailableChanged(wantedAndSet());
    }
    Q_EMIT bindingChanged();
}

void PortalGlobalShortcuts::request(const QString& method, QVariantList arguments,
                                    QVariantMap options, Answer answer) {
    const QString token = QStringLiteral("quippa%1").arg(++m_nextToken);
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;
    // The Response may come before the call's reply, so listen where it will come from.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_bus.connect(Service, expected, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(requestAnswered(uint, QVariantMap)));
    m_openRequests.insert(expected, answer);

    QDBusMessage call = QDBusMessage::createMethodCall(Service, DesktopPath, Interface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected, method, answer](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    qCWarning(lcPortal).noquote()
                        << "The desktop portal failed" << method << ":" << reply.error().message();
                    if (m_openRequests.remove(expected)) answer(2, {});
                    return;
                }
                // Portals older than the handle_token option answer on a path of their own.
                const QString path = reply.value().path();
                if (path == expected || !m_openRequests.contains(expected)) return;
                m_bus.disconnect(Service, expected, RequestInterface, QStringLiteral("Response"),
                                 this, SLOT(requestAnswered(uint, QVariantMap)));
                m_openRequests.insert(path, m_openRequests.take(expected));
                m_bus.connect(Service, path, RequestInterface, QStringLiteral("Response"), this,
                              SLOT(requestAnswered(uint, QVariantMap)));
            });
}

void PortalGlobalShortcuts::requestAnswered(uint response, const QVariantMap& results) {
    const QString path = message().path();
    const Answer answer = m_openRequests.take(path);
    if (!answer) return;
    m_bus.disconnect(Service, path, RequestInterface, QStringLiteral("Response"), this,
                     SLOT(requestAnswered(uint, QVariantMap)));
    answer(response, results);
}

void PortalGlobalShortcuts::createSession() {
    m_state = State::CreatingSession;
    QVariantMap options{{QStringLiteral("session_handle_token"), QStringLiteral("quippa")}};
    request(QStringLiteral("CreateSession"), {}, options,
            [this](uint response, const QVariantMap& results) {
                const QVariant handle = results.value(QStringLiteral("session_handle"));
                m_session = handle.typeId() == qMetaTypeId<QDBusObjectPath>()
                                ? handle.value<QDBusObjectPath>().path()
                                : handle.toString();
                if (response != 0 || m_session.isEmpty()) {
                    qCWarning(lcPortal)
                        << "The desktop refused a global-shortcuts session (" << response << ")";
                    settle(State::Refused);
                    return;
                }
                m_bus.connect(
                    Service, DesktopPath, Interface, QStringLiteral("Activated"), this,
                    SLOT(portalActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
                m_bus.connect(Service, DesktopPath, Interface, QStringLiteral("ShortcutsChanged"),
                              this, SLOT(portalShortcutsChanged(QDBusMessage)));
                settle(State::Ready);
                bindWanted();
            });
}

void PortalGlobalShortcuts::bindWanted() {
    const QList<ShortcutRecord> wanted = wantedAndSet();
    // An open request is followed by another once answered; binding the same
    // shortcuts again would only show the desktop's dialog again.
    if (m_binding || wanted.isEmpty() || wanted == m_bound) return;
    PortalShortcuts shortcuts;
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it) {
        QVariantMap properties{{QStringLiteral("description"), describe(it.value())}};
        const QString trigger = xdgShortcutTrigger(it.value());
        if (!trigger.isEmpty()) properties.insert(QStringLiteral("preferred_trigger"), trigger);
        shortcuts.append({it.key(), properties});
    }
    m_binding = true;
    m_bound = wanted;
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
             QString()},
            {}, [this, wanted](uint response, const QVariantMap& results) {
                m_binding = false;
                if (response != 0) {
                    qCWarning(lcPortal)
                        << "The desktop did not bind the shortcuts (" << response << ")";
                    m_bound.clear();  // a later change asks again
                    m_triggers.clear();
                    Q_EMIT unavailableChanged(wanted);
                    Q_EMIT bindingChanged();
                    return;
                }
                takeTriggers(results.value(QStringLiteral("shortcuts")));
                if (wantedAndSet() != m_bound) bindWanted();
            });
}

void PortalGlobalShortcuts::takeTriggers(const QVariant& shortcuts) {
    const auto triggers = triggersIn(shortcuts);
    if (!triggers) {
        qCWarning(lcPortal) << "The desktop portal answered shortcuts of an unknown form";
        return;
    }
    m_triggers = *triggers;
    QList<ShortcutRecord> unavailable;
    for (const ShortcutRecord& shortcut : wantedAndSet()) {
        if (!m_triggers.contains(shortcutId(shortcut))) unavailable << shortcut;
    }
    Q_EMIT unavailableChanged(unavailable);
    Q_EMIT bindingChanged();
}

void PortalGlobalShortcuts::portalActivated(const QDBusObjectPath& session, const QString& id,
                                            qulonglong, const QVariantMap&) {
    if (session.path() != m_session) return;
    const auto found = m_byId.constFind(id);
    if (found != m_byId.cend()) Q_EMIT shortcutActivated(found.value());
}

void PortalGlobalShortcuts::portalShortcutsChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 2 || arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    takeTriggers(arguments.at(1));
}

}  // namespace quippa
