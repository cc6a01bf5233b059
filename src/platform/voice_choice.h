#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include "speech_engine.h"

namespace quippa {

// The voice the preferences show for a stored VoiceIdentifier: that voice when
// one has it, else the voice of the locale (of its language, failing that; else
// the first voice), which then becomes the stored one.
struct VoiceChoice {
    qsizetype index = -1;  // -1 when no voice is installed
    bool storeIdentifier = false;
};
VoiceChoice chooseVoice(const QList<SpeechVoice>& voices, const QString& storedIdentifier,
                        const QLocale& locale);

}  // namespace quippa
