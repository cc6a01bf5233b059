#pragma once

#include <optional>

#include "speech_voices.h"

class QTextToSpeech;

namespace quippa {

// Speech through Qt's text-to-speech engines: the first engine that starts
// (speech-dispatcher when it runs, else Flite, ...), made on first use. Its
// voices are listed once: going through every language is slow with large
// voice sets.
class QtSpeechVoices : public SpeechVoices {
    Q_OBJECT
public:
    using SpeechVoices::SpeechVoices;

    QList<InstalledVoice> voices() override;
    void speak(const QString& text, const QString& voiceIdentifier, double speed) override;

private:
    QTextToSpeech* engine();
    QList<InstalledVoice> listVoices();

    QTextToSpeech* m_engine = nullptr;
    bool m_triedEngines = false;
    std::optional<QList<InstalledVoice>> m_voices;
};

}  // namespace quippa
