/*
 * Reads and watches the desktop's colour-scheme preference through the XDG desktop portal on the
 * session D-Bus. read makes one blocking Read call with a short timeout and maps the returned
 * number to a ColorScheme. A missing bus, a missing portal, an error reply or a non-numeric value
 * all give NoPreference. watch subscribes one static watcher object to the portal's SettingChanged
 * signal, and the watcher forwards only the color-scheme key to the settings notifier.
 */
#include "color_scheme_portal.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>

#include "core/settings_notifier.h"

namespace quippa {

namespace {

constexpr char Service[] = "org.freedesktop.portal.Desktop";
constexpr char Path[] = "/org/freedesktop/portal/desktop";
constexpr char Interface[] = "org.freedesktop.portal.Settings";
constexpr char Namespace[] = "org.freedesktop.appearance";
constexpr char Key[] = "color-scheme";
constexpr int TimeoutMs = 250;

ColorScheme fromPortalValue(uint value) {
    // 1 means dark and 2 means light. Every other number, 0 included, falls to NoPreference.
    switch (value) {
        case 1:
            return ColorScheme::PreferDark;
        case 2:
            return ColorScheme::PreferLight;
        default:
            return ColorScheme::NoPreference;
    }
}

// Read answers a variant inside a variant; peel every layer.
QVariant unwrap(QVariant value) {
    // Loops until the held value is no longer a QDBusVariant, so a uint wrapped twice comes out as
    // the bare uint after two passes.
    while (value.canConvert<QDBusVariant>() && value.typeId() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

class PortalWatcher : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant&) {
        if (group == QLatin1String(Namespace) && key == QLatin1String(Key))
            Q_EMIT SettingsNotifier::instance().systemAppearanceChanged();
    }
};

}  // namespace

ColorScheme ColorSchemePortal::read() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return ColorScheme::NoPreference;
    QDBusInterface portal(Service, Path, Interface, bus);
    if (!portal.isValid()) return ColorScheme::NoPreference;
    // The 250 ms cap keeps the caller from stalling when no portal service answers.
    portal.setTimeout(TimeoutMs);
    const QDBusMessage reply =
        portal.call(QStringLiteral("Read"), QString(Namespace), QString(Key));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return ColorScheme::NoPreference;
    bool ok = false;
    // A failed conversion leaves ok false, so a string or a missing value gives NoPreference
    // rather than the 0 that toUInt answers.
    const uint value = unwrap(reply.arguments().constFirst()).toUInt(&ok);
    return ok ? fromPortalValue(value) : ColorScheme::NoPreference;
}

void ColorSchemePortal::watch() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Static, so the object the bus calls back on outlives this function's return.
    static PortalWatcher watcher;
    bus.connect(Service, Path, Interface, QStringLiteral("SettingChanged"), &watcher,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
}

}  // namespace quippa

#include "color_scheme_portal.moc"
