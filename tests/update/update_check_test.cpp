/*
 * Tests UpdateCheck against the fake update server: each check serves a version list, runs one
 * check and takes the result from the finished signal. The cases cover version comparison,
 * malformed and unreachable lists, and a timeout.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QSignalSpy>

#include "fake_update_server.h"
#include "update/update_check.h"

namespace quippa {
namespace {

using Outcome = UpdateCheckResult::Outcome;

// A property list with one entry under the app's id, holding the given version and a download URL.
QByteArray listOf(const QByteArray& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>io.github.quippa.Quippa</key><dict><key>version</key><string>" +
           version +
           "</string><key>url</key><string>https://example.org/Quippa.deb</string></dict>"
           "</dict></plist>";
}

class UpdateCheckTest : public ::testing::Test {
protected:
    // The spy waits up to 60 s, longer than the default 30 s timeout, so a check that times out
    // still reports. The result is the first argument of the first emission.
    UpdateCheckResult check(const QString& ownVersion,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        UpdateCheck checker(&network);
        checker.setTimeout(timeout);
        QSignalSpy finished(&checker, &UpdateCheck::finished);
        checker.start(server.url("/versions.plist"), ownVersion);
        EXPECT_TRUE(finished.wait(60000));
        return finished.value(0).value(0).value<UpdateCheckResult>();
    }

    test::FakeUpdateServer server;
    QNetworkAccessManager network;
};

TEST_F(UpdateCheckTest, ComparesThePublishedVersionWithTheOwnOne) {
    struct Case {
        QByteArray published;
        QString own;
        Outcome outcome;
    };
    // Versions are compared part by part as numbers: 2.10 beats 2.9, so the comparison is not
    // textual; 1.2.3 beats 1.2, so an extra part counts; 1.1.9 is below 1.2.
    const Case cases[] = {
        {"1.3", "1.2", Outcome::Newer},      {"1.2", "1.2", Outcome::UpToDate},
        {"1.1.9", "1.2", Outcome::UpToDate}, {"2.10", "2.9", Outcome::Newer},
        {"1.2.3", "1.2", Outcome::Newer},
    };
    for (const Case& c : cases) {
        // Each case replaces the file at the same path.
        server.serve("/versions.plist", {listOf(c.published)});
        const UpdateCheckResult result = check(c.own);
        EXPECT_EQ(result.outcome, c.outcome)
            << c.published.constData() << " vs " << qPrintable(c.own);
        // The published version is reported even when it is not newer.
        EXPECT_EQ(result.entry.version, QString::fromLatin1(c.published));
    }
    // One request per check: the list is read once.
    EXPECT_EQ(server.requestCount("/versions.plist"), std::size(cases));
}

TEST_F(UpdateCheckTest, AMalformedListIsToldApartFromAnUnreachableOne) {
    // A list cut off right after the key.
    server.serve("/versions.plist", {"<plist><dict><key>io.github.quippa.Quippa</key>"});
    UpdateCheckResult result = check("1.0");
    EXPECT_EQ(result.outcome, Outcome::Malformed);
    EXPECT_TRUE(result.reason.startsWith("could not read the version list"))
        << qPrintable(result.reason);

    server.serve("/versions.plist", {});
    EXPECT_EQ(check("1.0").outcome, Outcome::Malformed);  // an empty body is no list

    UpdateCheck checker(&network);
    QSignalSpy finished(&checker, &UpdateCheck::finished);
    // The server has nothing at this path, so it answers 404, which must count as unreachable
    // rather than malformed.
    checker.start(server.url("/missing.plist"), "1.0");
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.value(0).value(0).value<UpdateCheckResult>().outcome, Outcome::Unreachable);
}

TEST_F(UpdateCheckTest, AServerThatNeverAnswersTimesOut) {
    server.serve("/versions.plist", {.body = {}, .announcedLength = -1, .silent = true});
    // The silent server never answers, so the 300 ms timeout fires long before the spy's limit.
    const UpdateCheckResult result = check("1.0", std::chrono::milliseconds(300));
    EXPECT_EQ(result.outcome, Outcome::Unreachable);
    EXPECT_TRUE(result.reason.contains("no answer")) << qPrintable(result.reason);
}

}  // namespace
}  // namespace quippa
