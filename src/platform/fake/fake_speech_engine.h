#pragma once

#include <QList>

#include "platform/speech_engine.h"

namespace quippa {

// A speech engine with a given list of voices (the first is the default) that
// records what it is asked to say; finish() ends the speech as the engine would.
class FakeSpeechEngine : public SpeechEngine {
    Q_OBJECT
public:
    explicit FakeSpeechEngine(QList<SpeechVoice> voices, QObject* parent = nullptr)
        : SpeechEngine(parent), m_voices(std::move(voices)) {}

    QList<SpeechVoice> voices() override { return m_voices; }
    std::optional<SpeechVoice> defaultVoice() override;
    void speak(const QString& text, const SpeechVoice& voice, double rate) override;
    void stop() override;

    void finish();

    bool isSpeaking() const { return m_speaking; }
    const QString& spokenText() const { return m_text; }
    const SpeechVoice& spokenVoice() const { return m_voice; }
    double spokenRate() const { return m_rate; }
    int speakCount() const { return m_speaks; }
    int stopCount() const { return m_stops; }

private:
    QList<SpeechVoice> m_voices;
    bool m_speaking = false;
    QString m_text;
    SpeechVoice m_voice;
    double m_rate = -1;
    int m_speaks = 0;
    int m_stops = 0;
};

}  // namespace quippa
