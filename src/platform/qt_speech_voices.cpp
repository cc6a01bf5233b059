/*
 * Wraps QTextToSpeech. engine() picks the first available engine that does not start in the error
 * state and caches that choice, even when none works. voices() lists every locale's voices once
 * and caches the list. speak() stops any current speech, selects the chosen voice by switching to
 * its locale, and sets the rate before saying the text.
 */
#include "qt_speech_voices.h"

#include "speech_engine.h"

#include <QLoggingCategory>
#include <QTextToSpeech>

Q_LOGGING_CATEGORY(lcVoices, "quippa.speech")

namespace quippa {

namespace {

InstalledVoice describe(const QVoice& voice) {
    // Example: a voice named Default with locale en_US becomes identifier "en-US/Default" and
    // language "en-US".
    const QString language = voice.locale().name().replace(u'_', u'-');
    return {language + u'/' + voice.name(), language, voice.name()};
}

}  // namespace

QTextToSpeech* QtSpeechVoices::engine() {
    if (m_triedEngines) return m_engine;
    m_triedEngines = true;
    for (const QString& name : QTextToSpeech::availableEngines()) {
        auto* candidate = new QTextToSpeech(name, this);
        if (candidate->state() != QTextToSpeech::Error) {
            m_engine = candidate;
            return m_engine;
        }
        qCInfo(lcVoices) << "Speech engine" << name << "not used:" << candidate->errorString();
        delete candidate;
    }
    qCInfo(lcVoices) << "No speech engine is available";
    return nullptr;
}

QList<InstalledVoice> QtSpeechVoices::voices() {
    // An empty list from a missing engine is cached too, so it is never listed again.
    if (!m_voices) m_voices = listVoices();
    return *m_voices;
}

QList<InstalledVoice> QtSpeechVoices::listVoices() {
    QTextToSpeech* speech = engine();
    if (!speech) return {};
    // The engine lists the voices of its current locale only: visit each one.
    const QLocale current = speech->locale();
    QList<InstalledVoice> all;
    for (const QLocale& locale : speech->availableLocales()) {
        speech->setLocale(locale);
        for (const QVoice& voice : speech->availableVoices()) all << describe(voice);
    }
    // The engine goes back to the locale it had, since listing changed it.
    speech->setLocale(current);
    return all;
}

void QtSpeechVoices::speak(const QString& text, const QString& voiceIdentifier, double speed) {
    QTextToSpeech* speech = engine();
    if (!speech) return;
    speech->stop();
    const QList<InstalledVoice> installed = voices();
    const VoiceChoice choice = chooseVoice(installed, voiceIdentifier, QLocale());
    // A negative index leaves the engine's current locale and voice as they are.
    if (choice.index >= 0) {
        const InstalledVoice& wanted = installed[choice.index];
        speech->setLocale(QLocale(wanted.language));
        for (const QVoice& voice : speech->availableVoices()) {
            if (describe(voice).identifier == wanted.identifier) speech->setVoice(voice);
        }
    }
    speech->setRate(speechRateOnSignedScale(speed));
    speech->say(text);
}

}  // namespace quippa
