/*
 * Helpers behind the preferences panel turn stored values into popup rows and choices and format
 * labels. They write settings through short-lived Settings objects and emit the matching
 * SettingsNotifier signal after the write, so a listener that reads settings at that moment sees
 * the new value.
 */
#include "preference_changes.h"

#include <QCoreApplication>
#include <algorithm>

#include "settings.h"
#include "settings_notifier.h"

namespace quippa {

int responseRowForStored(qint64 responseType) {
    return responseType == 1 ? WholeResponseRow : StreamedResponseRow;
}

QList<qint64> listMaximumChoices(qint64 stored) {
    QList<qint64> choices = {5, 10, 15, 20, 30, 50, 100};
    // Example: stored 25 gives 5, 10, 15, 20, 25, 30, 50, 100; stored 15 is already present, and 0
    // or a negative value adds nothing.
    if (stored > 0 && !choices.contains(stored)) {
        choices << stored;
        std::sort(choices.begin(), choices.end());
    }
    return choices;
}

void storeTheme(qint64 themeType) {
    Settings().setInteger(keys::ThemeType, themeType);
    Q_EMIT SettingsNotifier::instance().QuippaThemeChangedNotification();
}

void storeChatFont(const QString& family, double pointSize) {
    Settings settings;
    settings.setString(keys::FontName, family);
    // Stored as float to match the Float type the key is registered with.
    settings.setObject(keys::FontSize, static_cast<float>(pointSize));
    Q_EMIT SettingsNotifier::instance().QuippaFontChangedNotification();
}

QString fontDescription(const QString& family, double pointSize) {
    return QCoreApplication::translate("GptPrefsPanel", "%1 %2pt.")
        .arg(family, QString::number(pointSize, 'g', 6));
}

void storeSpeechSpeed(double speed) {
    // Example: 1.3 is stored as 1.0 and -0.2 as 0.0.
    Settings().setDouble(keys::SpeechSpeed,
                         std::clamp(speed, SpeechSpeedMinimum, SpeechSpeedMaximum));
}

QString speechRateLabel(double speed) {
    return QCoreApplication::translate("GptPrefsPanel", "Rate: %1").arg(speed, 0, 'f', 2);
}

QStringList revertedKeys() {
    QStringList reverted;
    for (const char* key :
         {keys::APIKey, keys::APIBaseURL, keys::FontName, keys::FontSize, keys::ModelIndex,
          keys::ModelName, keys::TemplateMax, keys::HistoryMax, keys::PinsMax, keys::ResponseType,
          keys::Startup, keys::ThemeType, keys::ShowDockIcon, keys::SpeechSpeed,
          keys::VoiceIdentifier, keys::PanelOpenShortcut, keys::PastePlainTextOnly, keys::UseiCloud,
          keys::SyncFolder})
        reverted << QLatin1String(key);
    return reverted;
}

void revertToDefaults() {
    Settings settings;
    // Each removal commits on its own; when another user owns the file nothing is removed, yet the
    // signals below still fire.
    for (const QString& key : revertedKeys()) settings.removeObjectForKey(key);
    SettingsNotifier& notifier = SettingsNotifier::instance();
    Q_EMIT notifier.QuippaFontChangedNotification();
    Q_EMIT notifier.QuippaModelChangedNotification();
    Q_EMIT notifier.QuippaThemeChangedNotification();
}

}  // namespace quippa
