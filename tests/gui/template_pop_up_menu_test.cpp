/*
 * Checks the pop-up menu of templates: popUp takes the text to work on, the menu shows only later,
 * once the saved list has been read, and choosing an entry emits templateChosen with that template
 * and the same text. The list is read afresh at each opening, and an empty library gives one
 * disabled entry rather than no menu.
 */
#include "gui/template_pop_up_menu.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "library/library.h"
#include "support/library_test_folder.h"

namespace quippa {
namespace {

// The title starts the contents and is followed by the selection placeholder, so each record can
// be told apart by its title alone.
TemplateRecord templateTitled(const QString& title) {
    TemplateRecord record;
    record.title = title;
    record.contents = title + QStringLiteral(" <<selection>>");
    return record;
}

QStringList titlesOf(const QMenu* menu) {
    QStringList titles;
    for (const QAction* action : menu->actions()) titles << action->text();
    return titles;
}

using TemplatePopUpMenuTest = test::LibraryTest;

TEST_F(TemplatePopUpMenuTest, PopsUpTheCurrentTemplatesAndRunsTheChosenOneOnTheText) {
    ASSERT_TRUE(Library().saveTemplateArray({templateTitled("First"), templateTitled("Second")}));
    TemplatePopUpMenu popUp;
    QSignalSpy chosen(&popUp, &TemplatePopUpMenu::templateChosen);

    popUp.popUp("the handed text");
    EXPECT_FALSE(popUp.menu()->isVisible());  // once the request has been answered
    // The menu is still hidden right after popUp returns, so the test waits up to ten seconds for
    // it to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popUp.menu()->isVisible(); }, 10000));
    EXPECT_EQ(titlesOf(popUp.menu()), QStringList({"First", "Second"}));
    // Triggering the second action must select the second saved template, not just any entry.
    popUp.menu()->actions().at(1)->trigger();
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the template record as its first argument and the text handed to popUp as
    // its second.
    EXPECT_EQ(chosen.first().at(0).value<TemplateRecord>().title, "Second");
    EXPECT_EQ(chosen.first().at(1).toString(), "the handed text");
    // The menu is hidden first so the next popUp call has to show it again.
    popUp.menu()->hide();

    // The list changed meanwhile: the next opening shows it.
    ASSERT_TRUE(Library().saveTemplateArray({templateTitled("Only")}));
    // "Second" was deleted in the meantime, so a menu that still listed it would mean the earlier
    // list was reused.
    popUp.popUp("more text");
    ASSERT_TRUE(QTest::qWaitFor([&] { return popUp.menu()->isVisible(); }, 10000));
    EXPECT_EQ(titlesOf(popUp.menu()), QStringList({"Only"}));
}

TEST_F(TemplatePopUpMenuTest, WithoutTemplatesItSaysSoRatherThanStayShut) {
    ASSERT_TRUE(Library().saveTemplateArray({}));
    TemplatePopUpMenu popUp;
    popUp.popUp("text");
    ASSERT_TRUE(QTest::qWaitFor([&] { return popUp.menu()->isVisible(); }, 10000));
    // A single entry, checked as disabled, is what shows the user that there are no templates.
    ASSERT_EQ(popUp.menu()->actions().size(), 1);
    EXPECT_FALSE(popUp.menu()->actions().first()->isEnabled());
}

}  // namespace
}  // namespace quippa
