// With the desktop's own speech engine, where one with voices is installed.
#include <gtest/gtest.h>

#include "chat/speech_voice.h"
#include "core/settings.h"
#include "platform/speech/qt_speech_engine.h"

using namespace quippa;

namespace {

// The preferences list the engine's voices and store the one chosen: that
// voice must read the answers of its language, not another of the language.
TEST(QtSpeechEngine, TheVoiceChosenFromTheListReadsTheAnswersOfItsLanguage) {
    QtSpeechEngine engine;
    const QList<SpeechVoice> voices = engine.voices();
    if (voices.isEmpty()) GTEST_SKIP() << "no speech engine with a voice here";
    for (const SpeechVoice& voice : voices) {
        Settings().setString(keys::VoiceIdentifier, voice.identifier);
        EXPECT_EQ(voiceForSpeech(engine, voice.language.section(u'-', 0, 0)), voice)
            << voice.identifier.toStdString();
    }
    Settings().removeObjectForKey(keys::VoiceIdentifier);
}

}  // namespace
