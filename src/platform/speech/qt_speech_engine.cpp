/*
 * Adapts Qt's text-to-speech to the SpeechEngine interface. ensureEngine picks and keeps an engine
 * on the first call of any public method, and readVoices flattens its voices across every locale
 * into m_voices. speak then looks a voice up there by identifier. m_speaking marks a speech this
 * class started, so the stateChanged handler emits finished once the engine leaves the Speaking
 * state for it.
 */
#include "qt_speech_engine.h"

#include <QLoggingCategory>
#include <QTextToSpeech>

Q_LOGGING_CATEGORY(lcSpeech, "quippa.speech")

namespace quippa {

bool QtSpeechEngine::ensureEngine() {
    // Only the first call searches; later ones report the cached outcome, a failed one included.
    if (m_tried) return m_speech != nullptr;
    m_tried = true;
    for (const QString& name : QTextToSpeech::availableEngines()) {
        auto* speech = new QTextToSpeech(name, this);
        if (speech->state() == QTextToSpeech::Error) {
            qCInfo(lcSpeech).noquote()
                << "Speech engine" << name << "does not work:" << speech->errorString();
            delete speech;
            continue;
        }
        m_speech = speech;
        readVoices();
        // An engine without voices is discarded and the next one tried. m_voices is still empty
        // then, so the next engine's list starts clean.
        if (!m_voices.isEmpty()) break;
        qCInfo(lcSpeech).noquote() << "Speech engine" << name << "has no voice";
        delete m_speech;
        m_speech = nullptr;
    }
    if (!m_speech) {
        qCInfo(lcSpeech) << "No speech engine with a voice; speech is not offered";
        return false;
    }
    connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking || !m_speaking) return;
        if (state == QTextToSpeech::Error)
            qCWarning(lcSpeech).noquote() << "Speech failed:" << m_speech->errorString();
        m_speaking = false;
        Q_EMIT finished();
    });
    return true;
}

void QtSpeechEngine::readVoices() {
    // The engine lists the voices of its current locale only: visit each one.
    const QLocale initialLocale = m_speech->locale();
    const QVoice initialVoice = m_speech->voice();
    for (const QLocale& locale : m_speech->availableLocales()) {
        m_speech->setLocale(locale);
        for (const QVoice& voice : m_speech->availableVoices()) {
            // A locale name such as en_US becomes en-US, and the identifier is that tag, a slash
            // and the voice's name.
            const QString language = voice.locale().name().replace(u'_', u'-');
            const SpeechVoice entry{language + u'/' + voice.name(), voice.name(), language};
            m_voices.append({entry, locale, voice});
            if (locale == initialLocale && voice.name() == initialVoice.name()) m_default = entry;
        }
    }
    m_speech->setLocale(initialLocale);
    // When the engine's starting voice was not among the listed ones, the first voice is the
    // default.
    if (!m_default && !m_voices.isEmpty()) m_default = m_voices.first().voice;
}

QList<SpeechVoice> QtSpeechEngine::voices() {
    QList<SpeechVoice> all;
    if (!ensureEngine()) return all;
    all.reserve(m_voices.size());
    for (const EngineVoice& entry : m_voices) all << entry.voice;
    return all;
}

std::optional<SpeechVoice> QtSpeechEngine::defaultVoice() {
    if (!ensureEngine()) return std::nullopt;
    return m_default;
}

void QtSpeechEngine::speak(const QString& text, const SpeechVoice& voice, double rate) {
    if (!ensureEngine()) return;
    if (m_speaking) {
        // The new text takes over: only its own end is reported.
        m_speaking = false;
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
    }
    for (const EngineVoice& entry : m_voices) {
        // An identifier that matches no voice leaves the engine's current locale and voice in
        // place.
        if (entry.voice.identifier != voice.identifier) continue;
        m_speech->setLocale(entry.locale);
        m_speech->setVoice(entry.qtVoice);
        break;
    }
    // E.g. a SpeechSpeed of 0.75 is passed to the engine as 0.5.
    m_speech->setRate(speechRateOnSignedScale(rate));
    m_speaking = true;
    m_speech->say(text);
}

void QtSpeechEngine::stop() {
    if (m_speech && m_speaking) m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
}

}  // namespace quippa
