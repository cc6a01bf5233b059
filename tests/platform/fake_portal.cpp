/*
 * Serves the GlobalShortcuts portal methods on a D-Bus connection for tests. registerOn must run
 * first: it registers the pair types used for shortcut lists, exports the object, takes the
 * portal's service name and keeps the connection that every later signal is sent on. CreateSession
 * and BindShortcuts each return a request path at once and send that request's Response signal
 * from a zero-delay timer, so the caller holds the path before the answer arrives. The accepted
 * shortcuts, with any triggers the test set, make up both BindShortcuts answers and
 * ShortcutsChanged reports.
 */
#include "fake_portal.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTimer>

namespace quippa::test {

namespace {
constexpr char Path[] = "/org/freedesktop/portal/desktop";
constexpr char Interface[] = "org.freedesktop.portal.GlobalShortcuts";
using PortalShortcuts = QList<std::pair<QString, QVariantMap>>;
}  // namespace

bool FakePortal::registerOn(const QDBusConnection& bus) {
    qDBusRegisterMetaType<std::pair<QString, QVariantMap>>();
    qDBusRegisterMetaType<PortalShortcuts>();
    m_bus = bus;
    return m_bus.registerObject(
               Path, this,
               QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllProperties) &&
           m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

// Uses the caller's unique bus name without its leading ":" and with "." as "_": caller ":1.42"
// with token "t1" gets .../request/1_42/t1. message() is only valid while a D-Bus call is handled,
// so only the slots may call this.
QString FakePortal::requestPath(const QVariantMap& options) {
    QString sender = message().service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
        .arg(sender, options.value(QStringLiteral("handle_token")).toString());
}

void FakePortal::respond(const QString& requestPath, const QVariantMap& results, uint response) {
    // After the method's reply, as a portal whose dialog the user answers.
    QTimer::singleShot(0, this, [this, requestPath, results, response] {
        QDBusMessage signal = QDBusMessage::createSignal(
            requestPath, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        // Results go out only with response 0; a cancelled or failed answer carries an empty map.
        signal << response << (response == 0 ? results : QVariantMap());
        m_bus.send(signal);
    });
}

QDBusObjectPath FakePortal::CreateSession(const QVariantMap& options) {
    const QString request = requestPath(options);
    QString sender = message().service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    // Named like a request path but from session_handle_token; a new session replaces the path
    // kept from any earlier one.
    m_session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                    .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
    respond(request,
            {{QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(m_session))}},
            0);
    return QDBusObjectPath(request);
}

QVariant FakePortal::shortcutsAnswer() const {
    PortalShortcuts answer;
    for (const Bound& bound : m_bound) {
        // A trigger set through setTrigger overrides the preferred trigger the caller asked for.
        answer.append({bound.id,
                       {{QStringLiteral("description"), bound.description},
                        {QStringLiteral("trigger_description"),
                         m_triggers.value(bound.id, bound.preferredTrigger)}}});
    }
    return QVariant::fromValue(answer);
}

QDBusObjectPath FakePortal::BindShortcuts(const QDBusObjectPath&, const PortalShortcuts& shortcuts,
                                          const QString&, const QVariantMap& options) {
    QList<Bound> call;
    for (const auto& [id, properties] : shortcuts)
        call.append({id, properties.value(QStringLiteral("description")).toString(),
                     properties.value(QStringLiteral("preferred_trigger")).toString()});
    m_bindCalls << call;
    // Every call is recorded, but only an accepted one replaces the bound set that later answers
    // and ShortcutsChanged report.
    if (m_response == 0) m_bound = call;
    const QString request = requestPath(options);
    respond(request, {{QStringLiteral("shortcuts"), shortcutsAnswer()}}, m_response);
    return QDBusObjectPath(request);
}

void FakePortal::press(const QString& id, const QString& session) {
    QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, QStringLiteral("Activated"));
    // The session is the path the test passes, not m_session, so a press can name another session;
    // the timestamp is 0 and the options are empty.
    signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(0) << QVariantMap();
    m_bus.send(signal);
}

void FakePortal::reportChangedKeys() {
    QDBusMessage signal =
        QDBusMessage::createSignal(Path, Interface, QStringLiteral("ShortcutsChanged"));
    // Reports the bound set with current triggers, so a test calls setTrigger first to act out the
    // user changing keys.
    signal << QVariant::fromValue(QDBusObjectPath(m_session)) << shortcutsAnswer();
    m_bus.send(signal);
}

}  // namespace quippa::test
