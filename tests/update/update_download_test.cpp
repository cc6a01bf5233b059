/*
 * Exercises UpdateDownload against a local fake server. Each fixture test serves a body at a path,
 * starts a download into a temporary folder and waits for the succeeded or failed signal. All
 * downloads in one test share that folder, so repeated names and leftovers from failed downloads
 * can be checked there. The last test calls targetPathFor on its own, with no download.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "fake_update_server.h"
#include "update/update_download.h"

namespace quippa {
namespace {

class UpdateDownloadTest : public ::testing::Test {
protected:
    // Runs a download to its end and says whether it succeeded.
    bool download(const QString& path, const QByteArray& sha256 = {}) {
        UpdateDownload download(&network);
        QSignalSpy succeeded(&download, &UpdateDownload::succeeded);
        QSignalSpy failed(&download, &UpdateDownload::failed);
        download.start(server.url(path), folder.path(), sha256);
        // Either signal ends the wait. The 60 second limit only keeps a hung download from
        // stalling the suite, and the helper returns false if neither signal arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] { return succeeded.count() + failed.count() > 0; }, 60000));
        // The first argument of succeeded is the path the file was saved to.
        if (!succeeded.isEmpty()) savedPath = succeeded.value(0).value(0).toString();
        return !succeeded.isEmpty();
    }
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    const QByteArray package = QByteArray(200000, 'q');
    test::FakeUpdateServer server;
    QNetworkAccessManager network;
    QTemporaryDir folder;
    QString savedPath;
};

TEST_F(UpdateDownloadTest, AWholeDownloadIsSavedUnderItsName) {
    server.serve("/pkg/Quippa-2.0.deb", {package});
    ASSERT_TRUE(download("/pkg/Quippa-2.0.deb",
                         QCryptographicHash::hash(package, QCryptographicHash::Sha256)));
    EXPECT_EQ(savedPath, QDir(folder.path()).filePath("Quippa-2.0.deb"));
    QFile saved(savedPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), package);

    // A second download never overwrites the first.
    ASSERT_TRUE(download("/pkg/Quippa-2.0.deb"));
    // The file already in the folder makes the second save take a numbered name, placed before the
    // extension.
    EXPECT_EQ(savedPath, QDir(folder.path()).filePath("Quippa-2.0 (1).deb"));
}

TEST_F(UpdateDownloadTest, ACutOrForgedDownloadLeavesNoFile) {
    server.serve("/cut.deb", {package, package.size() * 2});
    // Three failures run in turn: a body served with a second value of twice the package size, a
    // hash that cannot match, and a path the server never serves (/absent.deb, not /missing.deb).
    EXPECT_FALSE(download("/cut.deb"));
    server.serve("/forged.deb", {package});
    EXPECT_FALSE(download("/forged.deb", QByteArray(32, 'x')));
    server.serve("/missing.deb", {package});
    EXPECT_FALSE(download("/absent.deb"));
    // All three failures share the folder, so an empty listing shows that none of them left a
    // partial file. The listing is printed if the check fails.
    EXPECT_TRUE(filesInFolder().isEmpty()) << qPrintable(filesInFolder().join(", "));
}

TEST_F(UpdateDownloadTest, ProgressCountsTowardsTheAnnouncedSize) {
    server.serve("/Quippa.deb", {package});
    UpdateDownload download(&network);
    QSignalSpy progress(&download, &UpdateDownload::progress);
    QSignalSpy succeeded(&download, &UpdateDownload::succeeded);
    download.start(server.url("/Quippa.deb"), folder.path());
    ASSERT_TRUE(succeeded.wait(60000));
    ASSERT_FALSE(progress.isEmpty());
    // On the last progress emission, its first two arguments must both equal the 200000 byte
    // package size.
    EXPECT_EQ(progress.constLast().value(0).toLongLong(), package.size());
    EXPECT_EQ(progress.constLast().value(1).toLongLong(), package.size());
}

TEST(UpdateDownloadName, TheFileNameComesOnlyFromTheAddressesLastPart) {
    QTemporaryDir folder;
    const auto nameFor = [&folder](const char* url) {
        return QFileInfo(UpdateDownload::targetPathFor(QUrl(url), folder.path())).fileName();
    };
    EXPECT_EQ(nameFor("https://example.org/a/Quippa-1.0.deb?x=1"), "Quippa-1.0.deb");
    // Encoded slashes and dots never become directory parts, so only bashrc is kept. The leading
    // dot of .hidden is dropped in the next case.
    EXPECT_EQ(nameFor("https://example.org/a/..%2F..%2Fbashrc"), "bashrc");
    EXPECT_EQ(nameFor("https://example.org/.hidden"), "hidden");
    // An address with no last part falls back to a fixed name.
    EXPECT_EQ(nameFor("https://example.org/"), "Quippa-update");
}

}  // namespace
}  // namespace quippa
