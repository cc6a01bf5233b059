#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quippa {

// What the preferences write for the controls whose value needs more than a
// plain store, and the settings-change notifications that go with them.

// Response popup rows: 0 streamed, 1 whole answer (the stored value 1; every
// other stored value streams).
inline constexpr int StreamedResponseRow = 0;
inline constexpr int WholeResponseRow = 1;
int responseRowForStored(qint64 responseType);

// The choices of a list maximum popup; a stored value that is not among them
// (a hand-edited file) is added in order, so the popup shows what is in force.
QList<qint64> listMaximumChoices(qint64 stored);

void storeTheme(qint64 themeType);
void storeChatFont(const QString& family, double pointSize);
// "%1 %2pt." with the family and the size as the user reads it ("14", "10.5").
QString fontDescription(const QString& family, double pointSize);

// SpeechSpeed runs from 0 (slowest) to 1 (fastest); 0.5 is the normal rate.
inline constexpr double SpeechSpeedMinimum = 0.0;
inline constexpr double SpeechSpeedMaximum = 1.0;
void storeSpeechSpeed(double speed);    // kept within the range
QString speechRateLabel(double speed);  // "Rate: 0.50"

// Every setting that reverting to defaults forgets: all that the preferences
// show except the sound and automatic-update settings.
QStringList revertedKeys();
// Forgets them and tells the open chat panel that its font, model and theme
// may have changed.
void revertToDefaults();

}  // namespace quippa
