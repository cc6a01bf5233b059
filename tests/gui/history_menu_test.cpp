/*
 * Checks the menu that HistoryMenu fills from the library's history or pin list. Each opening
 * rebuilds the entries from the stored exchanges, newest first, followed by a separator and Clear
 * All. Choosing an entry emits restoreRequested and leaves the stored file untouched, and choosing
 * with Alt deletes that entry. Clear All deletes the list only after a confirmation box. The
 * fixture seeds the library through the LibraryTest helpers, reads the menu back as titles, and
 * answers modal boxes from a zero-delay timer that fires inside the box's own event loop.
 */
#include "gui/history_menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "core/text_utilities.h"
#include "support/library_test_folder.h"

using namespace quippa;
using quippa::test::LibraryTest;

namespace {

class HistoryMenuTest : public LibraryTest {
protected:
    // Separators read as "---" so a whole menu compares as one list; an empty menu, for example,
    // is {"---", "Clear All"}.
    QStringList titles() const {
        QStringList list;
        for (QAction* action : menu.actions())
            list << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return list;
    }
    // Opens the menu as the user does; the entries are rebuilt on opening.
    void open() { Q_EMIT menu.aboutToShow(); }
    // Answers the next confirmation with the button titled `button` and
    // returns what the box said.
    void answerNextAlert(const QString& button, QString* said) {
        // The timer must be set before the triggering call, which blocks in the box's modal loop;
        // a zero delay runs the lambda inside that loop once the box is the active modal widget.
        // `said` outlives the lambda because the trigger does not return until the box closes.
        QTimer::singleShot(0, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no confirmation was shown";
                return;
            }
            *said = box->text() + u'|' + box->informativeText();
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text() == button) return candidate->click();
            ADD_FAILURE() << "no button " << button.toStdString();
            // Rejecting ends the modal loop, so a missing button fails the test instead of hanging
            // it.
            box->reject();
        });
    }
    // Clear All is the last action in every layout these tests check.
    QAction* clearAllAction() const { return menu.actions().constLast(); }

    QWidget panel;
    QMenu menu;
};

}  // namespace

TEST_F(HistoryMenuTest, ListsTheExchangesNewestFirstUnderTheAnswersTitleLine) {
    HistoryMenu history(HistoryList::Kind::History, &menu, &panel);
    open();
    // With nothing stored, the menu still holds the separator and Clear All.
    EXPECT_EQ(titles(), (QStringList{"---", "Clear All"}));

    appendHistory(QStringLiteral("old prompt"), QStringLiteral("Older answer"));
    appendHistory(QStringLiteral("new prompt"), QStringLiteral("Fish & chips\nare served"));
    pinExchange(QStringLiteral("pinned"), QString());
    open();
    // The pinned exchange stays out of the history menu, and the ampersand is doubled so the menu
    // shows it instead of taking it as a shortcut marker.
    EXPECT_EQ(titles(), (QStringList{titleLine(QStringLiteral("Fish && chips\nare served")),
                                     "Older answer", "---", "Clear All"}));

    QMenu pinMenu;
    HistoryMenu pins(HistoryList::Kind::Pins, &pinMenu, &panel);
    Q_EMIT pinMenu.aboutToShow();
    // The one pin, plus the separator and Clear All; a pin with an empty answer gets an entry with
    // an empty title.
    ASSERT_EQ(pinMenu.actions().size(), 3);
    EXPECT_EQ(pinMenu.actions().first()->text(), QString());  // a pin without an answer
}

TEST_F(HistoryMenuTest, ChoosingAnEntryAsksToRestoreItAndChangesNothing) {
    appendHistory(QStringLiteral("first prompt"), QStringLiteral("first answer"));
    appendHistory(QStringLiteral("second prompt"), QStringLiteral("second answer"));
    const QByteArray before = readFile(deviceFile("ChatGptHistory.plist"));
    HistoryMenu history(HistoryList::Kind::History, &menu, &panel);
    QList<HistoryRecord> restored;
    QObject::connect(&history, &HistoryMenu::restoreRequested,
                     [&](const HistoryRecord& record) { restored << record; });
    open();

    // Newest first puts the second exchange at index 0, so index 1 is the first exchange.
    menu.actions().at(1)->trigger();  // as a click without modifiers does
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored[0].prompt, "first prompt");
    EXPECT_EQ(restored[0].response, "first answer");
    EXPECT_EQ(readFile(deviceFile("ChatGptHistory.plist")), before);

    // The separator does nothing and Shift still restores, which makes two restore requests in
    // all.
    history.choose(menu.actions().at(2), Qt::NoModifier);  // the separator
    history.choose(menu.actions().at(0), Qt::ShiftModifier);
    EXPECT_EQ(restored.size(), 2);
}

TEST_F(HistoryMenuTest, ChoosingWithAltDeletesThatEntryWithoutAsking) {
    for (const char* answer : {"a", "b", "c"})
        pinExchange(QStringLiteral("prompt"), QLatin1String(answer));
    HistoryMenu pins(HistoryList::Kind::Pins, &menu, &panel);
    int restored = 0;
    QObject::connect(&pins, &HistoryMenu::restoreRequested, [&] { ++restored; });
    open();

    // Index 1 is "b" because pins list newest first; Alt deletes it with no restore request and no
    // confirmation box.
    pins.choose(menu.actions().at(1), Qt::AltModifier);
    EXPECT_EQ(restored, 0);
    // The open menu keeps its old entries; only the next opening rebuilds them from the list.
    EXPECT_EQ(titles(), (QStringList{"c", "b", "a", "---", "Clear All"}));  // until reopened
    open();
    EXPECT_EQ(titles(), (QStringList{"c", "a", "---", "Clear All"}));
}

TEST_F(HistoryMenuTest, ClearAllDeletesTheListOnlyWhenConfirmed) {
    appendHistory(QStringLiteral("prompt"), QStringLiteral("answer"));
    HistoryMenu history(HistoryList::Kind::History, &menu, &panel);
    open();

    QString said;
    answerNextAlert(QStringLiteral("Cancel"), &said);
    clearAllAction()->trigger();
    EXPECT_EQ(said, QString::fromUtf8("Confirmation|Clear All History items？"));
    // Cancel leaves the history file on disk.
    EXPECT_TRUE(QFileInfo::exists(deviceFile("ChatGptHistory.plist")));

    answerNextAlert(QStringLiteral("OK"), &said);
    clearAllAction()->trigger();
    // OK removes the file itself, and the reopened menu is back to its empty layout.
    EXPECT_FALSE(QFileInfo::exists(deviceFile("ChatGptHistory.plist")));
    open();
    EXPECT_EQ(titles(), (QStringList{"---", "Clear All"}));
}
