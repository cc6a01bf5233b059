/*
 * Checks the pure update helpers: version comparison, reading the property list entry stored under
 * the application id, the automatic check interval and where the version list address comes from.
 * The version list tests build their input with listWith and expect readVersionList either to fill
 * an entry or to return nothing and set an error text. The schedule tests count time in seconds
 * from a reference date, and the address test sets and clears an environment variable.
 */
#include <gtest/gtest.h>

#include "core/settings.h"
#include "update/update_schedule.h"
#include "update/version_list.h"
#include "update/version_number.h"

namespace quippa {
namespace {

TEST(VersionNumber, ComparesByNumericComponents) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Missing components count as zero (1.2 equals 1.2.0), and a trailing letter is ignored
    // (1.2.3b equals 1.2.3).
    const Case cases[] = {
        {"2.10", "2.9", 1},  {"1.2.3", "1.2", 1}, {"1.2", "1.2.0", 0},    {"1.2", "1.2", 0},
        {"0.9", "0.10", -1}, {"10.0", "9.99", 1}, {"1.2.3b", "1.2.3", 0}, {"2", "1.99.99", 1},
    };
    for (const Case& c : cases) {
        const int result = compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Comparing signs only lets compareVersions return any magnitude.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// Wraps the given key/value pairs in a dict under the application id key, inside a top-level plist
// dict.
QByteArray listWith(const QByteArray& entry) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>io.github.quippa.Quippa</key><dict>" +
           entry + "</dict></dict></plist>";
}

TEST(VersionList, ReadsTheEntryUnderTheApplicationId) {
    QString error;
    const auto entry = readVersionList(
        listWith("<key>version</key><string>2.10</string>"
                 "<key>url</key><string>https://example.org/q/Quippa-2.10.deb</string>"
                 "<key>message</key><string>Hello</string>"
                 "<key>sha256</key><string>" +
                 QByteArray(64, 'a') + "</string>"),
        &error);
    ASSERT_TRUE(entry) << qPrintable(error);
    EXPECT_EQ(entry->version, "2.10");
    EXPECT_EQ(entry->url, QUrl("https://example.org/q/Quippa-2.10.deb"));
    EXPECT_EQ(entry->message, "Hello");
    // 64 hex characters a decode to 32 bytes of 0xaa.
    EXPECT_EQ(entry->sha256, QByteArray(32, char(0xaa)));
    // historyPage is optional and stays empty when its key is absent.
    EXPECT_TRUE(entry->historyPage.isEmpty());
}

TEST(VersionList, RefusesWhatIsNotAUsableEntry) {
    const QByteArray url = "<key>url</key><string>https://example.org/q.deb</string>";
    const QByteArray version = "<key>version</key><string>2.0</string>";
    // In order, the rejected documents are: not a plist, a top-level array, a foreign application
    // id, a missing version, a non-numeric version, an integer version, a missing url, a file url,
    // an ftp url, and a sha256 too short to decode.
    const QByteArray documents[] = {
        "not a property list",
        "<plist version=\"1.0\"><array><string>2.0</string></array></plist>",
        "<plist version=\"1.0\"><dict><key>org.other.App</key><dict>" + version + url +
            "</dict></dict></plist>",
        listWith(url),
        listWith("<key>version</key><string>latest</string>" + url),
        listWith("<key>version</key><integer>2</integer>" + url),
        listWith(version),
        listWith(version + "<key>url</key><string>file:///etc/passwd</string>"),
        listWith(version + "<key>url</key><string>ftp://example.org/q.deb</string>"),
        listWith(version + url + "<key>sha256</key><string>abc</string>"),
    };
    for (const QByteArray& document : documents) {
        QString error;
        EXPECT_FALSE(readVersionList(document, &error)) << document.constData();
        // A refusal must always come with a reason.
        EXPECT_FALSE(error.isEmpty()) << document.constData();
    }
}

TEST(UpdateSchedule, ChecksAtMostOnceInFiveDays) {
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const double nowSeconds = secondsSinceReferenceDate(now);
    // Zero means no check was ever recorded.
    EXPECT_TRUE(isAutomaticCheckDue(0, now));  // never checked
    EXPECT_FALSE(isAutomaticCheckDue(nowSeconds, now));
    // Exactly one interval ago is not yet due; one second more is due.
    EXPECT_FALSE(isAutomaticCheckDue(nowSeconds - AutomaticCheckInterval, now));
    EXPECT_TRUE(isAutomaticCheckDue(nowSeconds - AutomaticCheckInterval - 1, now));
    // A last check in the future is treated as due, so a clock set back never blocks checks.
    EXPECT_TRUE(isAutomaticCheckDue(nowSeconds + 3600, now));  // the clock went back
    // One day after the start of 2001 in UTC gives 86400, so the reference date is 2001-01-01 UTC.
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)),
                     86400.0);
}

TEST(UpdateSchedule, EnvironmentOverridesTheSettingAndEmptyTurnsChecksOff) {
    Settings settings;
    qunsetenv("QUIPPA_UPDATE_URL");
    EXPECT_TRUE(versionListURL(settings).isEmpty());
    settings.setString(QLatin1String(keys::UpdateURL), "https://example.org/versions.plist");
    EXPECT_EQ(versionListURL(settings), QUrl("https://example.org/versions.plist"));
    qputenv("QUIPPA_UPDATE_URL", "http://127.0.0.1:1/list.plist");
    EXPECT_EQ(versionListURL(settings), QUrl("http://127.0.0.1:1/list.plist"));
    // An empty variable still overrides the setting, and it turns checks off.
    qputenv("QUIPPA_UPDATE_URL", "");
    EXPECT_TRUE(versionListURL(settings).isEmpty());
    // Clearing the variable keeps it from leaking into later tests in the same process.
    qunsetenv("QUIPPA_UPDATE_URL");
}

}  // namespace
}  // namespace quippa
