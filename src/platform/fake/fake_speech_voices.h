/*
 * Test double for the voice list: it returns the voices it was built with and, instead of
 * speaking, appends each speak() call's text, voice identifier and speed to a list that spoken()
 * exposes in call order.
 */
#pragma once

#include "platform/speech_voices.h"

namespace quippa {

// Voices in memory; remembers what it was asked to say.
class FakeSpeechVoices : public SpeechVoices {
    Q_OBJECT
public:
    struct Spoken {
        QString text;
        QString voiceIdentifier;
        double speed = 0;
    };

    explicit FakeSpeechVoices(QList<InstalledVoice> voices, QObject* parent = nullptr)
        : SpeechVoices(parent), m_voices(std::move(voices)) {}

    QList<InstalledVoice> voices() override { return m_voices; }
    void speak(const QString& text, const QString& voiceIdentifier, double speed) override {
        m_spoken.append({text, voiceIdentifier, speed});
    }
    const QList<Spoken>& spoken() const { return m_spoken; }

private:
    QList<InstalledVoice> m_voices;
    QList<Spoken> m_spoken;
};

}  // namespace quippa
