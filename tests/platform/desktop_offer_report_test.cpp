/*
 * Runs desktopOfferReport over a table of desktop offers and shortcut bindings, checking that the
 * report's text contains each listed phrase and that its two flags match. An empty phrase list
 * stands for an empty report, which only the first X11 case expects. Every case also checks that
 * the text never mentions "without XWayland".
 */
#include "platform/desktop_offer_report.h"

#include <gtest/gtest.h>

using namespace quippa;
using Session = DesktopOffer::Session;

TEST(DesktopOfferReport, NamesWhatEachDesktopOffersAndWhatTheUserCanDo) {
    const struct {
        DesktopOffer offer;
        ShortcutBinding binding;
        QStringList says;
        bool everyStart;
        bool needsDesktopShortcut;
    } cases[] = {
        {{Session::X11, false, true, {}}, ShortcutBinding::KeyGrabs, {}, false, false},
        {{Session::X11, false, false, {}}, ShortcutBinding::KeyGrabs, {"XTest"}, true, false},
        {{Session::XWayland, false, true, {}},
         ShortcutBinding::KeyGrabs,
         {"XWayland", "qt6-wayland"},
         true,
         false},
        {{Session::NoDisplay, false, false, {}},
         ShortcutBinding::DesktopSettings,
         {"\"quippa --show\""},
         true,
         true},
        // KDE Plasma: the portal binds keys; data control and a virtual keyboard.
        {{Session::Wayland, true, true, "KDE"},
         ShortcutBinding::DesktopPortal,
         {"Wayland desktop (KDE)", "confirm or change the keys", "text you last selected",
          "presses Ctrl+V"},
         false,
         false},
        // GNOME: no portal shortcuts, no data control, no virtual keyboard.
        {{Session::Wayland, false, false, "GNOME"},
         ShortcutBinding::DesktopSettings,
         {"\"quippa --show\"", "\"quippa --template N\"", "copy the text and paste it",
          "press Ctrl+V"},
         false,
         true},
    };
    for (const auto& c : cases) {
        const DesktopOfferReport report = desktopOfferReport(c.offer, c.binding);
        // Prints the whole report alongside any failing check of this case.
        SCOPED_TRACE(report.text.toStdString());
        // The text is empty exactly when no phrase is listed, so a case with phrases also proves
        // the report says something.
        EXPECT_EQ(report.text.isEmpty(), c.says.isEmpty());
        for (const QString& part : c.says)
            EXPECT_TRUE(report.text.contains(part)) << part.toStdString();
        EXPECT_EQ(report.everyStart, c.everyStart);
        EXPECT_EQ(report.needsDesktopShortcut, c.needsDesktopShortcut);
        // Nothing suggests that Wayland cannot work.
        EXPECT_FALSE(report.text.contains("without XWayland"));
    }
}
