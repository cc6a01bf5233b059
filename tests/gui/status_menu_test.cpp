/*
 * Builds the status menu from a StatusMenuActions whose callbacks record their names. It checks
 * the item order, the Setting and Others submenu, that each item runs its own callback, and that
 * rebuilding replaces the items instead of appending them. It also checks that a cleared record
 * leaves the panel item without a shortcut. A second test checks that helpPageTarget sends only a
 * web address to the browser and any other value to the named manual section.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "gui/help_page.h"
#include "gui/status_menu.h"

namespace quippa {
namespace {

// Separators are listed as -- so a whole menu compares as one string list.
QStringList titlesOf(const QMenu* menu) {
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return titles;
}

TEST(StatusMenu, HoldsTheItemsInTheirOrderWithTemplatesInTheirPlace) {
    QStringList triggered;
    StatusMenuActions actions;
    // record makes callbacks; each one appends its own name, so triggered shows the order in which
    // they ran.
    const auto record = [&triggered](const char* name) {
        return [&triggered, name] { triggered << QString::fromLatin1(name); };
    };
    actions.showChatGPTPanel = record("panel");
    actions.attachTemplateMenuItems = [](QMenu* menu) { menu->addAction(QStringLiteral("Tpl")); };
    actions.checkForUpdate = record("update");
    actions.showPreferences = record("preferences");
    actions.showManual = record("manual");
    actions.showFAQ = record("faq");
    actions.showProductPage = record("product");
    actions.showAboutPanel = record("about");
    actions.quit = record("quit");
    const StatusMenu builder(actions);
    QMenu menu;
    builder.rebuild(&menu, ShortcutRecord::defaultPanelShortcut());
    builder.rebuild(&menu, ShortcutRecord::defaultPanelShortcut());  // rebuilt, not appended

    EXPECT_EQ(titlesOf(&menu),
              QStringList({"ChatGPT", "--", "Tpl", "--", "Setting and Others", "Quit"}));
    EXPECT_FALSE(menu.actions().constFirst()->shortcut().isEmpty());
    const QMenu* others = menu.actions()[4]->menu();
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(titlesOf(others),
              QStringList({"Check for Update...", "Setting...", "--", "Show Manual", "Show FAQ",
                           "Product Page", "--", "About Quippa"}));
    // Triggering every submenu action, then the first and last top items, must give exactly these
    // names in this order.
    for (QAction* action : others->actions()) action->trigger();
    menu.actions().constFirst()->trigger();
    menu.actions().constLast()->trigger();
    EXPECT_EQ(triggered, QStringList({"update", "preferences", "manual", "faq", "product", "about",
                                      "panel", "quit"}));

    // A cleared panel shortcut leaves the item without one.
    builder.rebuild(&menu, ShortcutRecord{});
    EXPECT_TRUE(menu.actions().constFirst()->shortcut().isEmpty());
}

TEST(HelpPage, AWebAddressGoesToTheBrowserAnythingElseToTheManual) {
    EXPECT_EQ(helpPageTarget("https://example.org/faq", "Troubleshooting").webPage,
              QUrl("https://example.org/faq"));
    // Empty, blank, file, javascript and malformed values all fall back to the manual section.
    for (const char* value : {"", "  ", "file:///etc/passwd", "javascript:alert(1)", "not a url"}) {
        const HelpPageTarget target = helpPageTarget(QString::fromLatin1(value), "Troubleshooting");
        EXPECT_TRUE(target.webPage.isEmpty()) << value;
        EXPECT_EQ(target.manualSection, "Troubleshooting") << value;
    }
}

}  // namespace
}  // namespace quippa
