#pragma once

#include <QLocale>
#include <QVoice>

#include "platform/speech_engine.h"

class QTextToSpeech;

namespace quippa {

// Speech through Qt's text-to-speech plugins (Speech Dispatcher, Flite): the
// first engine that works and has voices. It is made, and its voices listed,
// on first use: going through every language takes a moment with large voice
// sets.
class QtSpeechEngine : public SpeechEngine {
    Q_OBJECT
public:
    using SpeechEngine::SpeechEngine;

    QList<SpeechVoice> voices() override;
    std::optional<SpeechVoice> defaultVoice() override;
    void speak(const QString& text, const SpeechVoice& voice, double rate) override;
    void stop() override;

private:
    struct EngineVoice {
        SpeechVoice voice;
        QLocale locale;
        QVoice qtVoice;
    };

    bool ensureEngine();
    void readVoices();

    bool m_tried = false;
    QTextToSpeech* m_speech = nullptr;
    QList<EngineVoice> m_voices;
    std::optional<SpeechVoice> m_default;
    bool m_speaking = false;
};

}  // namespace quippa
