#include "update_command.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <cstdio>

#include "core/settings.h"
#include "update/update_check.h"
#include "update/update_schedule.h"

namespace quippa {

// Runs one update check without a display and turns its result into an exit status. It prints
// 'newer' or 'up to date' with the version and returns 0, or returns 1 when update checks are off
// or the check gives no answer, printing the reason.
int runUpdateCheckCommand(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QUrl url = versionListURL(Settings());
    if (url.isEmpty()) {
        std::fputs(
            "quippa: update checks are off: no version list is set (the QuippaUpdateURL setting "
            "or the QUIPPA_UPDATE_URL environment variable)\n",
            stderr);
        return 1;
    }
    QNetworkAccessManager network;
    UpdateCheck check(&network);
    // Stays 1 unless the finished handler sees a definite answer.
    int status = 1;
    QObject::connect(
        &check, &UpdateCheck::finished, &app, [&status](const UpdateCheckResult& result) {
            using Outcome = UpdateCheckResult::Outcome;
            if (result.outcome == Outcome::Newer || result.outcome == Outcome::UpToDate) {
                std::printf("%s %s\n", result.outcome == Outcome::Newer ? "newer" : "up to date",
                            qPrintable(result.entry.version));
                status = 0;
            } else {
                std::fprintf(stderr, "quippa: %s\n", qPrintable(result.reason));
            }
            QCoreApplication::quit();
        });
    check.start(url, QStringLiteral(QUIPPA_VERSION));
    QCoreApplication::exec();
    // exec has returned because the finished handler called quit, so status holds the outcome of
    // the check.
    return status;
}

}  // namespace quippa
