/*
 * Turns the stored theme setting into an appearance and gives windows the matching palette. The
 * no-argument appearanceForTheme reads the setting and asks systemIsDark only for setting 0.
 * systemIsDark tries the desktop portal first and falls back to the application palette.
 * applyAppearance then puts either a fixed dark palette or the style's standard one on a window
 * and its combo-box lists.
 */
#include "theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include "core/settings.h"
#include "platform/color_scheme_portal.h"

namespace quippa {

Appearance appearanceForTheme(long long themeType, bool systemDark) {
    // Setting 1 gives Dark even on a light desktop; any value outside 0–2 gives None, which
    // applyAppearance ignores.
    switch (themeType) {
        case 0:
            return systemDark ? Appearance::Dark : Appearance::Light;
        case 1:
            return Appearance::Dark;
        case 2:
            return Appearance::Light;
        default:
            return Appearance::None;
    }
}

Appearance appearanceForTheme() {
    const long long themeType = Settings().integerForKey(keys::ThemeType);
    // Only the follow-the-desktop choice needs to ask the desktop.
    return appearanceForTheme(themeType, themeType == 0 && systemIsDark());
}

bool systemIsDark() {
    switch (ColorSchemePortal::read()) {
        case ColorScheme::PreferDark:
            return true;
        case ColorScheme::PreferLight:
            return false;
        // No stated preference falls through to the palette test below.
        case ColorScheme::NoPreference:
            break;
    }
    // Without a QGuiApplication there is no palette to read, so the answer is light.
    if (!qGuiApp) return false;
    // Lightness runs from 0 to 255, so a window colour below the midpoint counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

namespace {

QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2d);
    const QColor base(0x1e, 0x1e, 0x20);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor disabled(0x80, 0x80, 0x84);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3d));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xd0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // The setColor calls above fill every colour group; these three roles are then given the
    // placeholder grey in the Disabled group only.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

}  // namespace

void applyAppearance(QWidget* window, Appearance appearance) {
    if (!window || appearance == Appearance::None) return;
    // Light takes the style's standard palette rather than the application's current one.
    const QPalette palette =
        appearance == Appearance::Dark ? darkPalette() : QApplication::style()->standardPalette();
    window->setPalette(palette);
    // A combo box's list pops up as a window of its own, drawn like a menu:
    // without colours of its own it takes the application's menu colours.
    for (QComboBox* combo : window->findChildren<QComboBox*>()) combo->view()->setPalette(palette);
}

}  // namespace quippa
