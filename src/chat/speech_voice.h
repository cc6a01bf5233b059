#pragma once

#include <QString>
#include <optional>

#include "platform/speech_engine.h"

namespace quippa {

// The voice that reads a text of this language: the stored VoiceIdentifier's
// voice (when nothing is stored, the voice of the current locale, stored for
// next time), replaced by a voice of the text's language when it speaks
// another; the engine's default when nothing matches. Nothing without voices.
std::optional<SpeechVoice> voiceForSpeech(SpeechEngine& engine, const QString& languageCode);

}  // namespace quippa
