/*
 * Tests the history and pin lists. Exchanges are added through appendHistory and pinExchange, and
 * both lists are read through HistoryList objects that differ only in their kind. New entries go
 * first and are never merged, each list is trimmed to its own bound, removal needs both the index
 * and the record shown there, and clearing deletes only that list's file.
 */
#include "library/history_list.h"

#include <QFileInfo>

#include "core/settings.h"
#include "support/library_test_folder.h"

using namespace quippa;
using quippa::test::LibraryTest;

namespace {
// Both readers are shared by every test; records() is called after each change and reflects it, so
// they hold no copy of the list.
const HistoryList history(HistoryList::Kind::History);
const HistoryList pins(HistoryList::Kind::Pins);

QStringList prompts(const QList<HistoryRecord>& records) {
    QStringList list;
    for (const HistoryRecord& record : records) list << record.prompt;
    return list;
}
}  // namespace

TEST_F(LibraryTest, CompletedExchangesAreRecordedNewestFirstWithoutDeduplication) {
    ASSERT_TRUE(appendHistory(QStringLiteral("first"), QStringLiteral("one")));
    ASSERT_TRUE(appendHistory(QStringLiteral("second"), QStringLiteral("two")));
    ASSERT_TRUE(appendHistory(QStringLiteral("second"), QStringLiteral("two")));
    // The repeated exchange is kept twice, with the newest one at index 0.
    EXPECT_EQ(prompts(history.records()), (QStringList{"second", "second", "first"}));
    EXPECT_EQ(history.records().last().response, "one");
    EXPECT_TRUE(pins.records().isEmpty());
}

TEST_F(LibraryTest, TheOldestExchangeFallsOffAtTheBoundOfItsOwnList) {
    // With the history bound set to 2, the third append drops "a"; the pin list's bound was not
    // changed, so it keeps all three.
    Settings().setInteger(keys::HistoryMax, 2);
    for (const char* prompt : {"a", "b", "c"}) {
        appendHistory(QLatin1String(prompt), {});
        pinExchange(QLatin1String(prompt), {});
    }
    EXPECT_EQ(prompts(history.records()), (QStringList{"c", "b"}));
    EXPECT_EQ(prompts(pins.records()), (QStringList{"c", "b", "a"}));
}

TEST_F(LibraryTest, PinningNeedsPromptTextButNotAnAnswer) {
    // An empty prompt is refused before anything is written, so no pin file exists; an empty
    // answer, however, is accepted.
    EXPECT_FALSE(pinExchange(QString(), QStringLiteral("an answer")));
    EXPECT_FALSE(QFileInfo::exists(deviceFile("ChatGptArchive.plist")));
    ASSERT_TRUE(pinExchange(QStringLiteral("prompt"), QString()));
    EXPECT_EQ(pins.records(), (QList<HistoryRecord>{{QStringLiteral("prompt"), QString(), {}}}));
}

TEST_F(LibraryTest, DeletingRemovesExactlyTheChosenExchangeEvenIfTheFileMovedOn) {
    for (const char* prompt : {"a", "b", "c"}) appendHistory(QLatin1String(prompt), {});
    const QList<HistoryRecord> shown = history.records();  // c b a, as the menu showed them

    // remove is given the index together with the record seen there; index 1 still holds "b", so
    // "b" is removed.
    ASSERT_TRUE(history.remove(1, shown[1]));
    EXPECT_EQ(prompts(history.records()), (QStringList{"c", "a"}));

    // A new answer arrived after the menu was built: index 1 now holds "c".
    appendHistory(QStringLiteral("d"), {});
    // After "d" is added the list reads d c a, and shown[2], which is "a", still sits at index 2,
    // so it goes.
    ASSERT_TRUE(history.remove(2, shown[2]));
    EXPECT_EQ(prompts(history.records()), (QStringList{"d", "c"}));

    // Index 1 now holds "c" but the record passed is "b"; because they differ, remove returns
    // false and leaves "c" where it is.
    EXPECT_FALSE(history.remove(1, shown[1]));  // already gone: nothing else is touched
    EXPECT_EQ(prompts(history.records()), (QStringList{"d", "c"}));
}

TEST_F(LibraryTest, ClearAllDeletesOnlyItsOwnList) {
    appendHistory(QStringLiteral("kept"), {});
    pinExchange(QStringLiteral("pinned"), {});
    // Clearing the pins deletes the pin file outright instead of writing an empty list, and the
    // history file is left alone.
    pins.clearAll();
    EXPECT_FALSE(QFileInfo::exists(deviceFile("ChatGptArchive.plist")));
    EXPECT_TRUE(pins.records().isEmpty());
    EXPECT_EQ(prompts(history.records()), QStringList{"kept"});
    pins.clearAll();  // nothing left to delete: no error

    // Each list's confirmation text names its own kind.
    EXPECT_EQ(history.clearAllConfirmationText(), QString::fromUtf8("Clear All History items？"));
    EXPECT_EQ(pins.clearAllConfirmationText(), QString::fromUtf8("Clear All Pin items？"));
}
