/*
 * Decides when an automatic update check is due, counting stored check times in seconds from
 * 2001-01-01 UTC. It also finds the version list's address, where the QUIPPA_UPDATE_URL
 * environment variable takes precedence over the setting.
 */
#include "update_schedule.h"

#include "core/settings.h"

namespace quippa {

double secondsSinceReferenceDate(const QDateTime& moment) {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return static_cast<double>(reference.msecsTo(moment)) / 1000.0;
}

bool isAutomaticCheckDue(double lastCheck, const QDateTime& now) {
    const double elapsed = secondsSinceReferenceDate(now) - lastCheck;
    // Example: with the interval of 432000 seconds, a last check 432001 seconds ago is due, but
    // one exactly 432000 seconds ago is not.
    return elapsed > AutomaticCheckInterval || elapsed < 0;
}

QUrl versionListURL(const Settings& settings) {
    const QString text = qEnvironmentVariableIsSet("QUIPPA_UPDATE_URL")
                             ? qEnvironmentVariable("QUIPPA_UPDATE_URL")
                             : settings.stringForKey(QLatin1String(keys::UpdateURL));
    return QUrl(text.trimmed(), QUrl::StrictMode);
}

}  // namespace quippa
