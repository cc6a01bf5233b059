/*
 * Tests Library, which reads and writes three property-list files: templates, history and pins.
 * They live in the device folder, or in the sync folder when syncing is on and that folder exists.
 * Loading never writes. A missing or unreadable templates file loads as the factory templates, and
 * missing or unreadable history and pins load as empty lists. An unreadable file is kept aside
 * under a timestamped name at the next save or removal. Saving trims each list to its own bound
 * from the settings, keeps keys it does not know, and leaves owner-only files and folders;
 * LibraryFile is also used directly.
 */
#include "library/library.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/settings.h"
#include "library/library_file.h"
#include "library/property_list_reader.h"
#include "library/property_list_writer.h"
#include "support/file_access.h"
#include "support/library_test_folder.h"

using namespace quippa;
using quippa::test::LibraryTest;

namespace {

// Labels run label0, label1 and so on, with answers "answer 0" onward, so exchanges(15) equals the
// first fifteen records of exchanges(16).
QList<HistoryRecord> exchanges(int count, const QString& label = QStringLiteral("q")) {
    QList<HistoryRecord> list;
    for (int i = 0; i < count; ++i)
        list.append({label + QString::number(i), QStringLiteral("answer %1").arg(i), {}});
    return list;
}

TemplateRecord templateNamed(const QString& title) {
    TemplateRecord record;
    record.title = title;
    record.contents = QStringLiteral("Do this: <<selection>>");
    return record;
}

// Wraps a hand-written body in the property-list header and root element.
QByteArray plist(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

}  // namespace

TEST_F(LibraryTest, FirstUseShowsTheFactoryTemplatesAndEmptyListsWithoutWritingAnything) {
    const Library library;
    EXPECT_EQ(library.loadChatGptTemplateArray(), Library::defaultTemplates());
    EXPECT_TRUE(library.loadChatGptHistoryArray().isEmpty());
    EXPECT_TRUE(library.loadChatGptArchiveArray().isEmpty());
    // Loading alone leaves the device folder with no entries at all.
    EXPECT_TRUE(entries(deviceFolder()).isEmpty());
}

TEST_F(LibraryTest, FactoryTemplatesAreUsable) {
    const QList<TemplateRecord> templates = Library::defaultTemplates();
    ASSERT_GE(templates.size(), 6);
    ASSERT_LE(templates.size(), 10);
    const QRegularExpression placeholder(QStringLiteral("<<selection>>"));
    for (const TemplateRecord& record : templates) {
        SCOPED_TRACE(record.title.toStdString());
        EXPECT_FALSE(record.title.isEmpty());
        EXPECT_FALSE(record.contents.isEmpty());
        // A factory template copies the selection exactly when its contents contain the
        // placeholder.
        EXPECT_EQ(record.copySelection, record.contents.contains(placeholder));
        EXPECT_FALSE(record.hasShortcut());  // global shortcuts are the user's to choose
        EXPECT_TRUE(record.otherKeys.isEmpty());
    }
}

TEST_F(LibraryTest, SavedListsComeBackWithEveryKeyIncludingOnesWeDoNotKnow) {
    TemplateRecord record = templateNamed(QStringLiteral("Translate"));
    record.reset = true;
    record.submit = true;
    record.slider = 4;
    record.keyEquivalent = QStringLiteral("t");
    record.keyCode = 84;
    record.modifiers = 1310720;
    // A key unknown to this version, holding a date, is kept in otherKeys and written back with
    // the record.
    record.otherKeys.insert(QStringLiteral("AddedByAnotherVersion"),
                            QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const Library library;
    ASSERT_TRUE(library.saveTemplateArray({record}));
    EXPECT_EQ(library.loadChatGptTemplateArray(), QList<TemplateRecord>{record});

    const auto stored = PropertyListReader::read(readFile(deviceFile("ChatGptTemplates.plist")));
    ASSERT_TRUE(stored);
    // The raw file shows ten keys in the record, so every known key is written even when it holds
    // a default value.
    EXPECT_EQ(stored->toList().value(0).toMap().size(), 10);  // the nine keys and the unknown one

    ASSERT_TRUE(library.saveHistoryArray(exchanges(2)));
    ASSERT_TRUE(library.saveArchiveArray(exchanges(1, QStringLiteral("pin"))));
    EXPECT_EQ(library.loadChatGptHistoryArray(), exchanges(2));
    EXPECT_EQ(library.loadChatGptArchiveArray(), exchanges(1, QStringLiteral("pin")));
    // Only the three list files exist, with no temporary file or file kept aside.
    EXPECT_EQ(entries(deviceFolder()), (QStringList{"ChatGptArchive.plist", "ChatGptHistory.plist",
                                                    "ChatGptTemplates.plist"}));
}

TEST_F(LibraryTest, AnEmptyTemplateArrayStaysEmptyAndDeletingTheFileRestoresTheFactoryList) {
    const Library library;
    // An empty saved list loads as empty, not as the factory list; only removing the file brings
    // the factory list back.
    ASSERT_TRUE(library.saveTemplateArray({}));
    EXPECT_TRUE(library.loadChatGptTemplateArray().isEmpty());
    library.removeFile(Library::List::Templates);
    EXPECT_FALSE(QFileInfo::exists(deviceFile("ChatGptTemplates.plist")));
    EXPECT_EQ(library.loadChatGptTemplateArray(), Library::defaultTemplates());
    // Removing a file that is already gone is not treated as an error.
    library.removeFile(Library::List::Templates);  // a missing file is no error
}

TEST_F(LibraryTest, SavingKeepsOnlyTheFirstRecordsUpToEachListsBound) {
    const Library library;
    ASSERT_TRUE(library.saveHistoryArray(exchanges(16)));
    // With the default bound of 15, saving 16 keeps the first fifteen, so q15 is dropped.
    EXPECT_EQ(library.loadChatGptHistoryArray(), exchanges(15));  // default bound 15

    Settings().setInteger(keys::PinsMax, 3);
    ASSERT_TRUE(library.saveArchiveArray(exchanges(5)));
    // With the pin bound at 3, five pins save as the first three.
    EXPECT_EQ(library.loadChatGptArchiveArray(), exchanges(3));
    EXPECT_EQ(library.loadChatGptHistoryArray().size(), 15);  // bounded independently

    // A list saved under a larger bound loads whole and shrinks at its next save.
    QList<TemplateRecord> templates;
    for (int i = 0; i < 4; ++i) templates << templateNamed(QString::number(i));
    ASSERT_TRUE(library.saveTemplateArray(templates));
    Settings().setInteger(keys::TemplateMax, 3);
    // The bound is applied at save time, so four templates still load under a bound of 3.
    EXPECT_EQ(library.loadChatGptTemplateArray().size(), 4);
    QList<TemplateRecord> withNew = library.loadChatGptTemplateArray();
    withNew << templateNamed(QStringLiteral("new"));
    ASSERT_TRUE(library.saveTemplateArray(withNew));
    // Saving five records under a bound of 3 keeps "0", "1" and "2", and the new record at the end
    // is dropped.
    EXPECT_EQ(library.loadChatGptTemplateArray(), templates.mid(0, 3));

    // A negative bound keeps no records at all.
    Settings().setInteger(keys::TemplateMax, -5);
    ASSERT_TRUE(library.saveTemplateArray(templates));
    EXPECT_TRUE(library.loadChatGptTemplateArray().isEmpty());
}

TEST_F(LibraryTest, MissingOrWronglyTypedKeysReadAsEmptyAndTheRestIsKept) {
    writeFile(deviceFile("ChatGptTemplates.plist"),
              plist("<array><dict>"
                    "<key>TemplateTitleKey</key><integer>7</integer>"
                    "<key>TemplateContentsKey</key><string>Body</string>"
                    "<key>TemplateResetKey</key><string>yes</string>"
                    "<key>TemplateSubmitKey</key><true/>"
                    "<key>TemplateSliderKey</key><integer>3</integer>"
                    "</dict><string>not a record</string></array>"));
    // An integer title reads as empty, a string reset reads as false, the true submit is kept, the
    // integer slider reads as 3.0, and the string entry that is not a record is skipped.
    const QList<TemplateRecord> templates = Library().loadChatGptTemplateArray();
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates[0].title, QString());
    EXPECT_EQ(templates[0].contents, "Body");
    EXPECT_FALSE(templates[0].reset);
    EXPECT_TRUE(templates[0].submit);
    EXPECT_DOUBLE_EQ(templates[0].slider, 3.0);
    EXPECT_EQ(templates[0].keyEquivalent, QString());
    EXPECT_EQ(templates[0].keyCode, 0);
    EXPECT_EQ(templates[0].modifiers, 0);

    writeFile(deviceFile("ChatGptHistory.plist"),
              plist("<array><dict><key>HistoryResponseKey</key><string>only an answer</string>"
                    "</dict><dict><key>HistoryPromptKey</key><array/></dict></array>"));
    const QList<HistoryRecord> history = Library().loadChatGptHistoryArray();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].prompt, QString());
    EXPECT_EQ(history[0].response, "only an answer");
    // A prompt stored as an array reads as empty, leaving an all-empty record; records are kept
    // even when every key is missing or mistyped.
    EXPECT_EQ(history[1], HistoryRecord());
}

TEST_F(LibraryTest, BadFilesLoadAsTheFallbackAndAreKeptAsideBeforeTheFirstSave) {
    // The four cases are a valid file cut short by 40 bytes, a root that is not an array, bytes
    // that are not UTF-8, and binary garbage.
    const QByteArray valid =
        readFile(QStringLiteral(QUIPPA_TEST_DATA_DIR "/fixtures/standard_layout.plist"));
    QFile notUtf8(QStringLiteral(QUIPPA_TEST_DATA_DIR "/fixtures/not_utf8.plist"));
    ASSERT_TRUE(notUtf8.open(QIODevice::ReadOnly));
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated", valid.left(valid.size() - 40)},
        {"root is not an array", plist("<dict><key>a</key><string>b</string></dict>")},
        {"not UTF-8", notUtf8.readAll()},
        {"garbage", QByteArray("\x00\x01\x02garbage", 10)},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.what);
        // The fixture's SetUp runs again for each case, which the later checks need because they
        // expect exactly one file kept aside per case.
        SetUp();
        const QString path = deviceFile("ChatGptHistory.plist");
        const QString templates = deviceFile("ChatGptTemplates.plist");
        writeFile(path, bad.bytes);
        writeFile(templates, bad.bytes);

        const Library library;
        EXPECT_TRUE(library.loadChatGptHistoryArray().isEmpty());
        EXPECT_EQ(library.loadChatGptTemplateArray(), Library::defaultTemplates());
        EXPECT_EQ(readFile(path), bad.bytes);  // loading never touches the file

        // The first save finds the unreadable file and keeps it aside before writing the new one.
        ASSERT_TRUE(library.saveHistoryArray(exchanges(1)));
        const QStringList aside = entries(deviceFolder(), QStringLiteral("ChatGptHistory.plist."));
        ASSERT_EQ(aside.size(), 1);
        // The name kept aside is the file name followed by ".unreadable-", eight digits, a dash
        // and six digits.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral(R"(^ChatGptHistory\.plist\.unreadable-\d{8}-\d{6}$)"))
                .match(aside[0])
                .hasMatch())
            << aside[0].toStdString();
        EXPECT_EQ(readFile(QDir(deviceFolder()).filePath(aside[0])), bad.bytes);
        EXPECT_EQ(library.loadChatGptHistoryArray(), exchanges(1));

        // Once replaced by a good file, later saves keep nothing more aside.
        ASSERT_TRUE(library.saveHistoryArray(exchanges(2)));
        // The second save finds a readable file, so the count of files kept aside stays at one.
        EXPECT_EQ(entries(deviceFolder(), QStringLiteral("ChatGptHistory.plist.")).size(), 1);

        // Clearing a list that showed the fallback keeps the unreadable file too.
        library.removeFile(Library::List::Templates);
        EXPECT_FALSE(QFileInfo::exists(templates));
        const QStringList templatesAside =
            entries(deviceFolder(), QStringLiteral("ChatGptTemplates.plist.unreadable-"));
        ASSERT_EQ(templatesAside.size(), 1);
        EXPECT_EQ(readFile(QDir(deviceFolder()).filePath(templatesAside[0])), bad.bytes);
    }
}

TEST_F(LibraryTest, AHugeFileIsNotReadAndIsKeptAside) {
    const QString path = deviceFile("ChatGptArchive.plist");
    writeFile(path, plist("<array/>"));
    {
        QFile file(path);
        // One byte over LibraryFile::MaximumSize makes the file count as unreadable without its
        // contents being read.
        ASSERT_TRUE(file.resize(LibraryFile::MaximumSize + 1));  // sparse: costs no disk space
    }
    const Library library;
    EXPECT_TRUE(library.loadChatGptArchiveArray().isEmpty());
    ASSERT_TRUE(library.saveArchiveArray(exchanges(1)));
    const QStringList aside =
        entries(deviceFolder(), QStringLiteral("ChatGptArchive.plist.unreadable-"));
    ASSERT_EQ(aside.size(), 1);
    // The file kept aside keeps its full size.
    EXPECT_EQ(QFileInfo(QDir(deviceFolder()).filePath(aside[0])).size(),
              LibraryFile::MaximumSize + 1);
    EXPECT_EQ(library.loadChatGptArchiveArray(), exchanges(1));
}

TEST_F(LibraryTest, TwoUnreadableFilesInOneSecondAreBothKept) {
    const QString path = deviceFile("ChatGptHistory.plist");
    // Both bad files are kept aside within the same second, so their timestamped names would
    // collide unless the second one gets a different name.
    const LibraryFile file(path);
    for (const QByteArray& bad : {QByteArray("first"), QByteArray("second")}) {
        writeFile(path, bad);
        // Saving an empty list over an unreadable file keeps that file aside first.
        ASSERT_TRUE(file.save({}));
    }
    const QStringList aside =
        entries(deviceFolder(), QStringLiteral("ChatGptHistory.plist.unreadable-"));
    ASSERT_EQ(aside.size(), 2);
    QByteArrayList kept;
    for (const QString& name : aside) kept << readFile(QDir(deviceFolder()).filePath(name));
    // The two kept files are sorted because the order of the listing is not checked.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QByteArrayList{"first", "second"}));
}

TEST_F(LibraryTest, TheFolderFollowsTheSyncSettingWhenTheSyncFolderIsPresent) {
    Settings settings;
    const Library library;
    // The device library is the chatgpt folder inside the application data location, which ends in
    // Quippa/chatgpt.
    const QString device = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                               .filePath(QStringLiteral("chatgpt"));
    EXPECT_TRUE(device.endsWith(QStringLiteral("/Quippa/chatgpt")));
    EXPECT_EQ(library.chatgptDirectory(), device);

    settings.setString(keys::SyncFolder, syncRoot());
    // A sync folder setting alone does not switch folders; the sync switch must be on as well.
    EXPECT_EQ(library.chatgptDirectory(), device);  // set, but syncing is off

    settings.setBool(keys::UseiCloud, true);
    const QString synced = QDir(syncRoot()).filePath(QStringLiteral("chatgpt"));
    EXPECT_EQ(library.chatgptDirectory(), synced);
    ASSERT_TRUE(library.saveHistoryArray(exchanges(1)));
    EXPECT_TRUE(QFileInfo::exists(QDir(synced).filePath(QStringLiteral("ChatGptHistory.plist"))));

    // An absent sync folder (an unmounted disk, say) leaves the device's library in use.
    settings.setString(keys::SyncFolder, syncRoot() + QStringLiteral("/missing"));
    // A missing sync folder falls back to the device folder, where no history was saved, so the
    // history loads empty.
    EXPECT_EQ(library.chatgptDirectory(), device);
    EXPECT_TRUE(library.loadChatGptHistoryArray().isEmpty());
}

// History and pins hold private prompts and answers: owner-only files in
// owner-only folders, whatever the umask, through every way they are written.
TEST_F(LibraryTest, LibraryFilesArePrivateWhateverTheUmask) {
    // The home folder is opened to 0755, so only the library's own folder and file modes stand
    // between another user and the files.
    const test::ScopedMode reachableHome(QDir::homePath(), 0755);
    const QString dataFolder = QFileInfo(deviceFolder()).path();
    // Runs with a fully open umask and again with the common 022.
    for (const mode_t umask : {0000, 0022}) {
        SCOPED_TRACE(umask);
        // The data folder is removed each round so both folders are created again under that
        // round's umask.
        QDir(dataFolder).removeRecursively();
        {
            const test::ScopedUmask open(umask);
            const Library library;
            library.saveHistoryArray(exchanges(2));
            library.saveArchiveArray(exchanges(1));
            library.saveTemplateArray({templateNamed("T")});
        }
        // Both the data folder and its chatgpt folder must be 0700.
        EXPECT_EQ(test::modeOf(dataFolder), 0700);
        EXPECT_EQ(test::modeOf(deviceFolder()), 0700);
        for (const char* name :
             {"ChatGptHistory.plist", "ChatGptArchive.plist", "ChatGptTemplates.plist"}) {
            EXPECT_EQ(test::modeOf(deviceFile(name)), 0600) << name;
            // The read check as another user runs only where the test is able to act as one.
            if (test::canActAsAnotherUser()) {
                EXPECT_FALSE(test::anotherUserCanRead(deviceFile(name))) << name;
            }
        }
    }
}

TEST_F(LibraryTest, SavingMakesAnOpenFileAndTheOneKeptAsidePrivate) {
    const Library library;
    library.saveHistoryArray(exchanges(1));
    const QString history = deviceFile("ChatGptHistory.plist");
    // These permissions make the history file 0604, and the next save must set it back to 0600.
    ASSERT_TRUE(QFile::setPermissions(
        history, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    library.saveHistoryArray(exchanges(2));
    EXPECT_EQ(test::modeOf(history), 0600);

    const QString pins = deviceFile("ChatGptArchive.plist");
    // An unreadable pin file that others can read is kept aside at the next save, and the copy
    // kept aside must also end up 0600.
    writeFile(pins, "not a property list");
    ASSERT_TRUE(QFile::setPermissions(
        pins, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    library.saveArchiveArray(exchanges(1));
    const QStringList aside = entries(deviceFolder(), "ChatGptArchive.plist.unreadable-");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::modeOf(QDir(deviceFolder()).filePath(aside.first())), 0600);
}
