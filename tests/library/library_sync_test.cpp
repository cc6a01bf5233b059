/*
 * Tests copying the library between the device folder and the sync folder. applySwitch(on, copy)
 * stores the sync switch, and when copy is true it also copies every file that exists at the
 * source toward the side being switched to. The file-level copies run one file after another: a
 * file that cannot be copied leaves its old target in place and the remaining files are still
 * copied. Neither direction does anything when the sync folder setting is empty or names a folder
 * that does not exist. questionForSwitch supplies the wording of the question for each direction,
 * and all copies come out owner-only whatever the umask.
 */
#include "library/library_sync.h"

#include <QDir>
#include <QFileInfo>

#include "core/settings.h"
#include "library/history_list.h"
#include "library/library.h"
#include "support/file_access.h"
#include "support/library_test_folder.h"

using namespace quippa;
using quippa::test::LibraryTest;

namespace {

// Each test points the sync folder setting at the test's sync root; syncing itself is only turned
// on by a test that needs it.
class LibrarySyncTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Settings().setString(keys::SyncFolder, syncRoot());
    }
    // The sync folder keeps the files in a chatgpt subfolder, the same layout as the device
    // library.
    QString syncFile(const char* name) const {
        return QDir(syncRoot()).filePath(QStringLiteral("chatgpt/") + QLatin1String(name));
    }
    // A minimal property list with one exchange that has only a prompt, which is enough for a load
    // to return that prompt.
    static QByteArray plistOf(const char* prompt) {
        return "<?xml version=\"1.0\"?><plist><array><dict><key>HistoryPromptKey</key><string>" +
               QByteArray(prompt) + "</string></dict></array></plist>";
    }
};

}  // namespace

TEST_F(LibrarySyncTest, TurningSyncOnCopiesTheDeviceFilesAndTheLibraryStaysTheSame) {
    Library().saveTemplateArray(Library::defaultTemplates().mid(0, 2));
    appendHistory(QStringLiteral("asked"), QStringLiteral("answered"));
    writeFile(syncFile("ChatGptArchive.plist"), plistOf("pinned in the sync folder"));

    // The device has templates and history but no pins, so those two files are copied and the sync
    // folder's pin file is not touched.
    LibrarySync::applySwitch(true, true);
    EXPECT_TRUE(Settings().boolForKey(keys::UseiCloud));
    for (const char* name : {"ChatGptTemplates.plist", "ChatGptHistory.plist"})
        EXPECT_EQ(readFile(syncFile(name)), readFile(deviceFile(name))) << name;
    // No device pins: the sync folder's pin file is left as it was.
    EXPECT_EQ(readFile(syncFile("ChatGptArchive.plist")), plistOf("pinned in the sync folder"));

    // Library is constructed after the switch and reads from the sync folder from then on.
    const Library library;  // now reading from the sync folder
    EXPECT_EQ(library.loadChatGptTemplateArray(), Library::defaultTemplates().mid(0, 2));
    EXPECT_EQ(library.loadChatGptHistoryArray().value(0).prompt, "asked");
    EXPECT_EQ(library.loadChatGptArchiveArray().value(0).prompt, "pinned in the sync folder");
    // No name starting with a dot is left in the sync folder after the copies.
    EXPECT_TRUE(entries(QDir(syncRoot()).filePath(QStringLiteral("chatgpt")), QStringLiteral("."))
                    .isEmpty());  // no temporary file left behind
}

TEST_F(LibrarySyncTest, DecliningStoresTheSwitchWithoutCopying) {
    appendHistory(QStringLiteral("device only"), {});
    // With copy false only the setting changes, so the library now reads the still empty sync
    // folder: an empty history and the factory templates.
    LibrarySync::applySwitch(true, false);
    EXPECT_TRUE(Settings().boolForKey(keys::UseiCloud));
    EXPECT_FALSE(QFileInfo::exists(syncFile("ChatGptHistory.plist")));
    EXPECT_TRUE(Library().loadChatGptHistoryArray().isEmpty());
    EXPECT_EQ(Library().loadChatGptTemplateArray(), Library::defaultTemplates());

    // Turning syncing off without copying brings the device's own history back, unchanged.
    LibrarySync::applySwitch(false, false);
    EXPECT_FALSE(Settings().boolForKey(keys::UseiCloud));
    EXPECT_EQ(Library().loadChatGptHistoryArray().value(0).prompt, "device only");
}

TEST_F(LibrarySyncTest, TurningSyncOffReplacesOnlyTheDeviceFilesThatHaveACounterpart) {
    appendHistory(QStringLiteral("device history"), {});
    pinExchange(QStringLiteral("device pin"), {});
    writeFile(syncFile("ChatGptArchive.plist"), plistOf("synced pin"));
    Settings().setBool(keys::UseiCloud, true);

    // Only the pin file has a counterpart in the sync folder, so only the device pin file is
    // replaced and the device history stays.
    LibrarySync::applySwitch(false, true);
    EXPECT_FALSE(Settings().boolForKey(keys::UseiCloud));
    const Library library;
    EXPECT_EQ(library.loadChatGptArchiveArray().value(0).prompt, "synced pin");
    EXPECT_EQ(library.loadChatGptHistoryArray().value(0).prompt, "device history");
}

TEST_F(LibrarySyncTest, AFailedCopyLeavesTheOldFileInPlaceAndGoesOn) {
    appendHistory(QStringLiteral("device history"), {});
    pinExchange(QStringLiteral("device pin"), {});
    // The device templates cannot be read, and the sync folder's templates are not overwritten
    // with them.
    writeFile(deviceFile("ChatGptTemplates.plist"), "<plist><array>");  // damaged on the device
    writeFile(syncFile("ChatGptTemplates.plist"), "good templates");
    // A folder where the history file belongs: the copy cannot replace it.
    QDir().mkpath(syncFile("ChatGptHistory.plist"));

    // The history copy fails on the folder in its place, but the pins are copied afterwards, so
    // one failure does not stop the rest.
    LibrarySync::syncDeviceToiCloud();
    EXPECT_EQ(readFile(syncFile("ChatGptTemplates.plist")), "good templates");
    EXPECT_TRUE(QFileInfo(syncFile("ChatGptHistory.plist")).isDir());
    EXPECT_EQ(readFile(syncFile("ChatGptArchive.plist")),
              readFile(deviceFile("ChatGptArchive.plist")));
}

TEST_F(LibrarySyncTest, WithoutASyncFolderNeitherCopyDoesAnything) {
    appendHistory(QStringLiteral("device"), {});
    const QByteArray before = readFile(deviceFile("ChatGptHistory.plist"));
    // Both an empty setting and a path that does not exist count as having no sync folder.
    for (const QString& folder : {QString(), syncRoot() + QStringLiteral("/absent")}) {
        Settings().setString(keys::SyncFolder, folder);
        LibrarySync::syncDeviceToiCloud();
        LibrarySync::synciCloudToDevice();
        // Nothing is created under the sync root and the device file keeps its bytes, in both
        // directions.
        EXPECT_TRUE(entries(syncRoot()).isEmpty());
        EXPECT_EQ(readFile(deviceFile("ChatGptHistory.plist")), before);
    }
}

TEST_F(LibrarySyncTest, TheSwitchAsksTheQuestionForItsDirection) {
    // The wording depends only on the direction of the switch.
    const LibrarySync::Question on = LibrarySync::questionForSwitch(true);
    EXPECT_EQ(on.message, "Overwrite iCloud with the device data?");
    EXPECT_EQ(on.information, "If you overwrite it, the old data in iCloud will be lost.");
    EXPECT_EQ(on.confirmButton, "Overwrite iCloud");
    EXPECT_EQ(on.declineButton, "Don't overwrite");
    const LibrarySync::Question off = LibrarySync::questionForSwitch(false);
    EXPECT_EQ(off.message, "Replace the device data with iCloud?");
    EXPECT_EQ(off.information, "If you replace it, the old device data will be lost.");
    EXPECT_EQ(off.confirmButton, "Replace it");
    EXPECT_EQ(off.declineButton, "Don't replace");
}

TEST_F(LibrarySyncTest, CopiesArePrivateWhateverTheUmask) {
    appendHistory(QStringLiteral("asked"), QStringLiteral("answered"));
    Library().saveArchiveArray({{QStringLiteral("pinned"), QStringLiteral("kept"), {}}});
    {
        // With no bits masked, files would be open to everyone unless the copy sets their modes
        // itself.
        const test::ScopedUmask open(0000);
        LibrarySync::applySwitch(true, true);
    }
    // The created chatgpt folder is 0700 and each copied file is 0600.
    EXPECT_EQ(test::modeOf(QDir(syncRoot()).filePath(QStringLiteral("chatgpt"))), 0700);
    for (const char* name : {"ChatGptHistory.plist", "ChatGptArchive.plist"})
        EXPECT_EQ(test::modeOf(syncFile(name)), 0600) << name;

    // And back: a device file that was open to others is replaced by a private one.
    const QString devicePins = deviceFile("ChatGptArchive.plist");
    // These permissions give the device pin file mode 0604, and copying back from the sync folder
    // replaces it with one of mode 0600.
    ASSERT_TRUE(QFile::setPermissions(
        devicePins, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    LibrarySync::applySwitch(false, true);
    EXPECT_EQ(test::modeOf(devicePins), 0600);
}
