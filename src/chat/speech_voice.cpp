/*
 * Chooses a voice from the VoiceIdentifier setting, which it writes only once, on first use, from
 * the current locale. It then swaps in a voice of the text's language when needed and falls back
 * to the engine's default.
 */
#include "speech_voice.h"

#include <QLocale>

#include "core/settings.h"

namespace quippa {

std::optional<SpeechVoice> voiceForSpeech(SpeechEngine& engine, const QString& languageCode) {
    Settings settings;
    std::optional<SpeechVoice> voice;
    if (!settings.hasStoredValue(keys::VoiceIdentifier)) {
        voice = engine.voiceWithLanguage(QLocale().name());
        if (voice) settings.setString(keys::VoiceIdentifier, voice->identifier);
    } else {
        voice = engine.voiceWithIdentifier(settings.stringForKey(keys::VoiceIdentifier));
    }
    // An empty language code keeps the first choice, and so does a failed lookup for the language.
    if (!languageCode.isEmpty() && !(voice && voiceSpeaksLanguage(voice->language, languageCode))) {
        if (std::optional<SpeechVoice> matching = engine.voiceWithLanguage(languageCode))
            voice = matching;
    }
    return voice ? voice : engine.defaultVoice();
}

}  // namespace quippa
