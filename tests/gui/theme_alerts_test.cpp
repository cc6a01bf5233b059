/*
 * Tests two parts of the interface. appearanceForTheme turns a stored theme number and the
 * desktop's dark preference into Light, Dark or None. The alert helpers block until a button is
 * pressed and return AlertFirstButtonReturn, AlertSecondButtonReturn or AlertThirdButtonReturn
 * according to that button's position. Each alert test arms a zero-delay timer before the blocking
 * call. The timer then fires inside the alert's own event loop, finds the visible message box and
 * presses one of its buttons.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/settings.h"
#include "gui/alerts.h"
#include "gui/theme.h"

using namespace quippa;

// In these rows, theme 0 follows the desktop, 1 gives Dark and 2 gives Light whatever the desktop
// says, and 3, -1 and 5 all give None.
TEST(AppearanceForTheme, FollowsTheStoredThemeAndTheDesktop) {
    const struct {
        long long theme;
        bool systemDark;
        Appearance expected;
    } cases[] = {
        {0, false, Appearance::Light}, {0, true, Appearance::Dark},   {1, false, Appearance::Dark},
        {1, true, Appearance::Dark},   {2, true, Appearance::Light},  {2, false, Appearance::Light},
        {3, true, Appearance::None},   {-1, false, Appearance::None}, {5, false, Appearance::None},
    };
    // The theme number is printed on failure so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(appearanceForTheme(c.theme, c.systemDark), c.expected) << c.theme;
}

TEST(AppearanceForTheme, WithoutADesktopPreferenceALightPaletteMeansLight) {
    // No portal runs in the test session, and the offscreen palette is light.
    Settings().removeObjectForKey(keys::ThemeType);
    // With no theme stored and no desktop preference available, the light palette decides, so the
    // result is Light; storing 1 then forces Dark.
    EXPECT_FALSE(systemIsDark());
    EXPECT_EQ(appearanceForTheme(), Appearance::Light);
    Settings().setInteger(keys::ThemeType, 1);
    EXPECT_EQ(appearanceForTheme(), Appearance::Dark);
    // The key is removed so that later tests start with no stored theme.
    Settings().removeObjectForKey(keys::ThemeType);
}

namespace {

// Presses the alert's button with the given title as soon as the alert shows.
void pressWhenShown(const QString& title, QString* seenInformation = nullptr) {
    // A zero-delay timer runs only once an event loop spins, and here that is the modal loop of
    // the alert, so the box is already visible when the timer fires.
    QTimer::singleShot(0, [=] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible()) continue;
            // The informative text is captured so the caller can check where the details string
            // ended up.
            if (seenInformation) *seenInformation = box->informativeText();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == title) {
                    button->click();
                    return;
                }
            }
            // When no button has the title, the failure is recorded and the box is rejected, so
            // the blocking alert still returns and the test cannot hang.
            ADD_FAILURE() << "no button " << title.toStdString();
            box->reject();
            return;
        }
        // Reached only when no visible message box exists among the top-level widgets.
        ADD_FAILURE() << "no alert shown";
    });
}

}  // namespace

TEST(Alerts, ReturnTheButtonPressedByOrder) {
    QString information;
    pressWhenShown("OK", &information);
    EXPECT_EQ(runAlert(nullptr, "Message", "Details"), AlertFirstButtonReturn);
    EXPECT_EQ(information, "Details");

    pressWhenShown("Cancel");
    EXPECT_EQ(runConfirmAlert(nullptr, "Sure?", ""), AlertSecondButtonReturn);
    pressWhenShown("OK");
    EXPECT_EQ(runConfirmAlert(nullptr, "Sure?", ""), AlertFirstButtonReturn);

    pressWhenShown("Later");
    // With custom titles the second title maps to the second return value, and passing a third
    // title adds a third button.
    EXPECT_EQ(runAlertWithButtons(nullptr, "m", "i", "Now", "Later"), AlertSecondButtonReturn);
    pressWhenShown("Never");
    EXPECT_EQ(runAlertWithButtons(nullptr, "m", "i", "Now", "Later", "Never"),
              AlertThirdButtonReturn);
}

TEST(Alerts, EscapeChoosesTheSecondButton) {
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                // Clicking the box's escape button acts like pressing Escape, and for a
                // confirmation that button maps to the second return value.
                box->escapeButton()->click();
                return;
            }
        }
    });
    EXPECT_EQ(runConfirmAlert(nullptr, "Sure?", ""), AlertSecondButtonReturn);
}

TEST(Alerts, DarkThemeGivesTheAlertADarkPalette) {
    Settings().setInteger(keys::ThemeType, 1);
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                // QColor lightness runs from 0 to 255, so a value below 128 means the window
                // colour is dark.
                EXPECT_LT(box->palette().color(QPalette::Window).lightness(), 128);
                box->buttons().first()->click();
                return;
            }
        }
    });
    runAlert(nullptr, "Dark", "");
    // The theme is removed after the alert closes so the dark setting does not carry into other
    // tests.
    Settings().removeObjectForKey(keys::ThemeType);
}
