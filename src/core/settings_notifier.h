#pragma once

#include <QObject>

namespace quippa {

// The one process-wide sender of the settings-change notifications: the
// preferences emit them after changing a setting; the chat panel listens.
class SettingsNotifier : public QObject {
    Q_OBJECT
public:
    static SettingsNotifier& instance();

Q_SIGNALS:
    void QuippaModelChangedNotification();
    void QuippaThemeChangedNotification();
    void QuippaFontChangedNotification();
    // The desktop switched between light and dark.
    void systemAppearanceChanged();

private:
    SettingsNotifier() = default;
};

}  // namespace quippa
