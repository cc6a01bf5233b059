#pragma once

namespace quippa {

enum class ColorScheme { NoPreference, PreferDark, PreferLight };

// The desktop's colour-scheme preference, as the XDG desktop portal publishes
// it (org.freedesktop.appearance color-scheme).
class ColorSchemePortal {
public:
    // NoPreference when no portal answers within a short time.
    static ColorScheme read();
    // Calls the settings notifier's systemAppearanceChanged whenever the
    // portal announces a new colour scheme.
    static void watch();
};

}  // namespace quippa
