/*
 * Records each speak request and counts speaks and stops. finished is emitted only while speech is
 * under way, so stopping an idle engine emits nothing.
 */
#include "fake_speech_engine.h"

namespace quippa {

std::optional<SpeechVoice> FakeSpeechEngine::defaultVoice() {
    if (m_voices.isEmpty()) return std::nullopt;
    return m_voices.first();
}

void FakeSpeechEngine::speak(const QString& text, const SpeechVoice& voice, double rate) {
    ++m_speaks;
    m_speaking = true;
    m_text = text;
    m_voice = voice;
    m_rate = rate;
}

void FakeSpeechEngine::stop() {
    ++m_stops;
    finish();
}

void FakeSpeechEngine::finish() {
    if (!m_speaking) return;
    m_speaking = false;
    Q_EMIT finished();
}

}  // namespace quippa
