#pragma once

#include "core/appearance.h"

class QWidget;

namespace quippa {

// quippaThemeType 0 follows the desktop, 1 is dark, 2 is light; other values
// give no appearance.
Appearance appearanceForTheme(long long themeType, bool systemDark);
// The same for the stored theme setting and the desktop's current preference.
Appearance appearanceForTheme();

// Whether the desktop prefers dark: the XDG portal's colour-scheme preference
// when it states one, else the lightness of the application palette.
bool systemIsDark();

// Gives a window (and its children) the palette of an appearance.
void applyAppearance(QWidget* window, Appearance appearance);

}  // namespace quippa
