#pragma once

#include <QDateTime>
#include <QUrl>

namespace quippa {

class Settings;

// Automatic checks come at most once in this many seconds.
inline constexpr double AutomaticCheckInterval = 5 * 24 * 60 * 60;

// Seconds since 2001-01-01 00:00:00 UTC, the clock of QuippaLastUpdateCheck.
double secondsSinceReferenceDate(const QDateTime& moment);

// Whether an automatic check is due now, given the stored last-check time
// (0 when never). A last check in the future (a clock set back) counts as due.
bool isAutomaticCheckDue(double lastCheck, const QDateTime& now);

// The version list's address: QUIPPA_UPDATE_URL when set, else the
// QuippaUpdateURL setting. Empty turns update checks off.
QUrl versionListURL(const Settings& settings);

}  // namespace quippa
