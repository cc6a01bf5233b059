#pragma once

#include <QHash>
#include <QLocale>
#include <QVoice>

#include "platform/speech_engine.h"

class QTextToSpeech;

namespace quippa {

// Speech through Qt's text-to-speech plugins (Speech Dispatcher, Flite). The
// first engine that works and has voices is used; it is made on first use,
// as enumerating the voices takes a moment.
class QtSpeechEngine : public SpeechEngine {
    Q_OBJECT
public:
    using SpeechEngine::SpeechEngine;

    bool isAvailable() override;
    std::optional<SpeechVoice> voiceWithIdentifier(const QString& identifier) override;
    std::optional<SpeechVoice> voiceWithLanguage(const QString& language) override;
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
    void readVoices(const QString& engineName);

    bool m_tried = false;
    QTextToSpeech* m_speech = nullptr;
    QList<EngineVoice> m_voices;
    std::optional<SpeechVoice> m_default;
    bool m_speaking = false;
};

}  // namespace quippa
