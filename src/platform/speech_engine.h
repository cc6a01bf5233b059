#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace quippa {

// A voice of the speech engine. The identifier, "<language>/<name>", is
// stable across runs and is what the VoiceIdentifier setting stores; the
// language is a BCP 47 tag (en-US).
struct SpeechVoice {
    QString identifier;
    QString name;
    QString language;

    friend bool operator==(const SpeechVoice&, const SpeechVoice&) = default;
};

// The desktop's text-to-speech service: its voices, and speaking with one of
// them. Speaking is asynchronous: speak() returns at once and finished()
// follows when the text is read or stopped.
class SpeechEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every installed voice, in the order the engine gives them; none when
    // there is no engine.
    virtual QList<SpeechVoice> voices() = 0;
    // The engine's own choice when nothing better is known.
    virtual std::optional<SpeechVoice> defaultVoice() = 0;
    // rate: the SpeechSpeed setting, 0 (slowest) to 1, 0.5 normal. Whatever
    // was being spoken stops first.
    virtual void speak(const QString& text, const SpeechVoice& voice, double rate) = 0;
    // Stops at once; nothing when idle.
    virtual void stop() = 0;

    // False when there is no engine or it has no voice at all.
    bool isAvailable() { return !voices().isEmpty(); }
    std::optional<SpeechVoice> voiceWithIdentifier(const QString& identifier);
    // A voice for a language ("ja", "en_US" or "en-US"): one of that exact
    // region when there is one, else one of the language.
    std::optional<SpeechVoice> voiceWithLanguage(const QString& language);

Q_SIGNALS:
    void finished();
};

// The SpeechSpeed setting (0 to 1, 0.5 normal) on a scale of -1 to 1, 0
// normal; out-of-range and non-numbers are held to the scale.
double speechRateOnSignedScale(double speechSpeed);

// Whether a voice's language tag is of the language code (en matches en-US,
// zh-Hant matches zh-TW); case and _ or - do not matter.
bool voiceSpeaksLanguage(const QString& voiceLanguage, const QString& languageCode);

}  // namespace quippa
