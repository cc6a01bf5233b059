#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

namespace quippa {

// One installed speech voice.
struct InstalledVoice {
    QString identifier;  // what VoiceIdentifier stores: "<language>/<name>"
    QString language;    // a language tag such as "en-US"
    QString name;
    friend bool operator==(const InstalledVoice&, const InstalledVoice&) = default;
};

// The desktop's speech synthesis: its voices, and speaking with one of them.
class SpeechVoices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every installed voice, in the order the speech engine gives them.
    virtual QList<InstalledVoice> voices() = 0;
    // Speaks with the voice of that identifier (the locale's voice when none
    // has it) at a SpeechSpeed rate; stops whatever was being spoken.
    virtual void speak(const QString& text, const QString& voiceIdentifier, double speed) = 0;
};

// The voice the preferences show for a stored VoiceIdentifier: that voice when
// one has it, else the voice of the locale (of its language, failing that; else
// the first voice), which then becomes the stored one.
struct VoiceChoice {
    qsizetype index = -1;  // -1 when no voice is installed
    bool storeIdentifier = false;
};
VoiceChoice chooseVoice(const QList<InstalledVoice>& voices, const QString& storedIdentifier,
                        const QLocale& locale);

}  // namespace quippa
