/*
 * Decides when to check the version list, runs the check through one UpdateCheck, and turns its
 * result into alerts or the download panel. Both entry points go through startCheck, which records
 * whether the user asked. showUpdateMessages consumes that flag, so automatic checks stay silent
 * unless a newer version is found. A chosen download goes to one UpdaterPanel, made on first use
 * and kept for later checks.
 */
#include "update_controller.h"

#include <QDesktopServices>
#include <QLoggingCategory>

#include "alerts.h"
#include "core/settings.h"
#include "update/network_reachability.h"
#include "update/update_schedule.h"
#include "updater_panel.h"

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

namespace quippa {

namespace {

const QString DisplayName = QStringLiteral("Quippa");

}  // namespace

UpdateController::UpdateController(QObject* parent) : QObject(parent) {
    connect(&m_check, &UpdateCheck::finished, this, &UpdateController::showUpdateMessages);
}

UpdateController::~UpdateController() {
    // The panel is made without a parent, so the controller deletes it; the QPointer is null if it
    // is already gone.
    delete m_updaterPanel;
}

void UpdateController::doAutoUpdateCheck() {
    Settings settings;
    // When checks are off, no version list is configured or the network is down, this returns
    // without touching the last-check time.
    if (!settings.boolForKey(keys::AutoUpdateCheck) || versionListURL(settings).isEmpty() ||
        !networkIsReachable())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString lastKey = QLatin1String(keys::LastUpdateCheck);
    const double lastCheck = settings.hasStoredValue(lastKey) ? settings.doubleForKey(lastKey) : 0;
    if (!isAutomaticCheckDue(lastCheck, now)) return;
    startCheck(false);
    // The time is stored when the check starts, not when it answers, so a failed fetch still waits
    // until the next due time.
    settings.setDouble(lastKey, secondsSinceReferenceDate(now));
}

void UpdateController::checkForUpdate() {
    if (versionListURL(Settings()).isEmpty()) {
        runAlert(nullptr, tr("Update checks are off"),
                 tr("No version list is set. Set its address in the QuippaUpdateURL setting or "
                    "the QUIPPA_UPDATE_URL environment variable to check for updates."));
        return;
    }
    if (!networkIsReachable()) {
        runAlert(nullptr, tr("No Internet Connection!!"),
                 tr("The Internet connection is needed to check for update."));
        return;
    }
    startCheck(true);
}

void UpdateController::startCheck(bool forced) {
    // An asked-for check answers even when an automatic one is under way.
    m_forced = forced || m_forced;
    m_check.start(versionListURL(Settings()), QStringLiteral(QUIPPA_VERSION));
}

void UpdateController::showUpdateMessages(const UpdateCheckResult& result) {
    // Read and reset in one step, so the next result starts unforced.
    const bool forced = std::exchange(m_forced, false);
    using Outcome = UpdateCheckResult::Outcome;
    switch (result.outcome) {
        case Outcome::Newer:
            showNewVersion(result.entry);
            return;
        case Outcome::UpToDate:
            // Up to date, malformed and unreachable are reported only when forced; a newer version
            // is shown either way.
            if (forced)
                runAlert(nullptr, tr("%1 is up to date.").arg(DisplayName),
                         QStringLiteral("Quippa ver.%1\n\n%2")
                             .arg(QStringLiteral(QUIPPA_VERSION),
                                  tr("You are using the latest version.")));
            return;
        case Outcome::Malformed:
            if (forced)
                runAlert(nullptr, tr("Cannot check for update"),
                         tr("Quippa could not read the version list."));
            return;
        case Outcome::Unreachable:
            if (forced)
                runAlert(nullptr, tr("Cannot check for update"),
                         tr("The version list could not be fetched: %1").arg(result.reason));
            return;
    }
}

void UpdateController::showNewVersion(const VersionEntry& entry) {
    qCInfo(lcUpdate) << "version" << entry.version << entry.url;
    if (!entry.message.isEmpty())
        runAlert(nullptr, tr("Message from the Quippa developers"), entry.message);
    const QString title = tr("A new version of %1 is available!").arg(DisplayName);
    const QString text =
        tr("%1 %2 is available. You have version %3. Would you like to download it?")
            .arg(DisplayName, entry.version, QStringLiteral(QUIPPA_VERSION));
    // Each Show History click opens the page and shows the alert again, until Download or Cancel
    // is chosen.
    int answer = AlertSecondButtonReturn;
    if (entry.historyPage.isEmpty()) {
        answer = runAlertWithButtons(nullptr, title, text, tr("Download"), tr("Cancel"));
        if (answer != AlertFirstButtonReturn) return;
    } else {
        while ((answer = runAlertWithButtons(nullptr, title, text, tr("Download"),
                                             tr("Show History"), tr("Cancel"))) ==
               AlertSecondButtonReturn)
            QDesktopServices::openUrl(entry.historyPage);
        if (answer != AlertFirstButtonReturn) return;
    }
    // Reused across checks, so every download goes through the same network manager and one
    // window.
    if (!m_updaterPanel) m_updaterPanel = new UpdaterPanel(&m_network);
    m_updaterPanel->showUpdaterPanelWithSource(entry);
}

}  // namespace quippa
