/*
 * Tests the preference helpers. revertToDefaults clears the keys revertedKeys lists and sends one
 * font, one model and one theme notification. The popup helpers map stored values to rows and
 * choice lists, and the store functions write font, theme and a clamped speech speed. Values
 * persist between tests, so each test removes the keys it set.
 */
#include "core/preference_changes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/settings.h"
#include "core/settings_notifier.h"

using namespace quippa;

namespace {

// Reverting forgets everything the preferences show, except the sound and
// automatic-update settings, and the open chat panel follows at once.
TEST(PreferenceChanges, RevertingKeepsTheSoundAndUpdateSettings) {
    Settings settings;
    settings.setBool(keys::SoundMuted, false);
    settings.setBool(keys::AutoUpdateCheck, false);
    // Every reverted key first gets a stored value, so hasStoredValue afterwards proves each one
    // was removed. The shortcut key goes through setShortcut; the rest take the string "7".
    for (const QString& key : revertedKeys()) {
        if (key == QLatin1String(keys::PanelOpenShortcut))
            settings.setShortcut(key, ShortcutRecord{});
        else
            settings.setObject(key, QStringLiteral("7"));
    }
    SettingsNotifier& notifier = SettingsNotifier::instance();
    QSignalSpy font(&notifier, &SettingsNotifier::QuippaFontChangedNotification);
    QSignalSpy model(&notifier, &SettingsNotifier::QuippaModelChangedNotification);
    QSignalSpy theme(&notifier, &SettingsNotifier::QuippaThemeChangedNotification);

    revertToDefaults();

    for (const QString& key : revertedKeys())
        EXPECT_FALSE(settings.hasStoredValue(key)) << key.toStdString();
    // Both defaults are true, so reading false here shows the stored values outlived the revert.
    EXPECT_FALSE(settings.boolForKey(keys::SoundMuted));
    EXPECT_FALSE(settings.boolForKey(keys::AutoUpdateCheck));
    EXPECT_EQ(settings.shortcutForKey(keys::PanelOpenShortcut),
              ShortcutRecord::defaultPanelShortcut());
    EXPECT_EQ(font.size(), 1);
    EXPECT_EQ(model.size(), 1);
    EXPECT_EQ(theme.size(), 1);
    EXPECT_FALSE(revertedKeys().contains(QLatin1String(keys::SoundMuted)));
    EXPECT_FALSE(revertedKeys().contains(QLatin1String(keys::AutoUpdateCheck)));
    settings.removeObjectForKey(keys::SoundMuted);
    settings.removeObjectForKey(keys::AutoUpdateCheck);
}

TEST(PreferenceChanges, PopupRowsShowTheValueInForce) {
    // Only a stored 1 selects the whole-response row.
    EXPECT_EQ(responseRowForStored(0), StreamedResponseRow);
    EXPECT_EQ(responseRowForStored(1), WholeResponseRow);
    EXPECT_EQ(responseRowForStored(2), StreamedResponseRow);  // every other value streams
    // The stored maximum appears among the choices and the list stays sorted, as 17 shows. A
    // negative value gives the same list as 15, the default.
    EXPECT_TRUE(listMaximumChoices(15).contains(15));
    const QList<qint64> odd = listMaximumChoices(17);
    EXPECT_TRUE(odd.contains(17));
    EXPECT_TRUE(std::is_sorted(odd.begin(), odd.end()));
    EXPECT_EQ(listMaximumChoices(-3), listMaximumChoices(15));
}

TEST(PreferenceChanges, FontThemeAndSpeedAreStoredAsTheyAreRead) {
    // The spies start before any store call, so each count covers only this test's calls.
    QSignalSpy font(&SettingsNotifier::instance(),
                    &SettingsNotifier::QuippaFontChangedNotification);
    QSignalSpy theme(&SettingsNotifier::instance(),
                     &SettingsNotifier::QuippaThemeChangedNotification);
    Settings settings;
    storeChatFont("DejaVu Serif", 10.5);
    EXPECT_EQ(settings.stringForKey(keys::FontName), "DejaVu Serif");
    EXPECT_FLOAT_EQ(settings.floatForKey(keys::FontSize), 10.5f);
    EXPECT_EQ(font.size(), 1);
    storeTheme(1);
    EXPECT_EQ(settings.integerForKey(keys::ThemeType), 1);
    EXPECT_EQ(theme.size(), 1);

    EXPECT_EQ(fontDescription("DejaVu Serif", 10.5), "DejaVu Serif 10.5pt.");
    EXPECT_EQ(fontDescription("Sans", 14), "Sans 14pt.");

    const struct {
        double given;
        double stored;
        const char* label;
    } speeds[] = {{0.5, 0.5, "Rate: 0.50"}, {1.7, 1.0, "Rate: 1.00"}, {-2, 0.0, "Rate: 0.00"}};
    // Speeds are clamped into 0 to 1 before storing: 1.7 becomes 1.0 and -2 becomes 0.0. The label
    // shows two decimals.
    for (const auto& speed : speeds) {
        storeSpeechSpeed(speed.given);
        EXPECT_DOUBLE_EQ(settings.doubleForKey(keys::SpeechSpeed), speed.stored);
        EXPECT_EQ(speechRateLabel(settings.doubleForKey(keys::SpeechSpeed)), speed.label);
    }
    for (const char* key : {keys::FontName, keys::FontSize, keys::ThemeType, keys::SpeechSpeed})
        settings.removeObjectForKey(key);
}

}  // namespace
