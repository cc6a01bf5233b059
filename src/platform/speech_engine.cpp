/*
 * Gives SpeechEngine its voice lookups over voices(), and holds the free helpers that map the
 * speed setting and compare language tags.
 */
#include "speech_engine.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace quippa {

std::optional<SpeechVoice> SpeechEngine::voiceWithIdentifier(const QString& identifier) {
    for (const SpeechVoice& voice : voices())
        if (voice.identifier == identifier) return voice;
    return std::nullopt;
}

std::optional<SpeechVoice> SpeechEngine::voiceWithLanguage(const QString& language) {
    QString tag = language;
    tag.replace(u'_', u'-');
    const QList<SpeechVoice> all = voices();
    // An exact tag wins over a shared language: for en_US, an en-US voice is taken even when an
    // en-GB voice comes first. For "en" with no en voice, the first voice of any en region is
    // taken.
    for (const SpeechVoice& voice : all)
        if (voice.language.compare(tag, Qt::CaseInsensitive) == 0) return voice;
    for (const SpeechVoice& voice : all)
        if (voiceSpeaksLanguage(voice.language, tag)) return voice;
    return std::nullopt;
}

double speechRateOnSignedScale(double speechSpeed) {
    if (!std::isfinite(speechSpeed)) return 0.0;
    // 0 maps to -1, 0.5 to 0 and 1 to 1; 2 is held to 1, and NaN or infinity gives 0, the normal
    // rate.
    return std::clamp(speechSpeed * 2.0 - 1.0, -1.0, 1.0);
}

bool voiceSpeaksLanguage(const QString& voiceLanguage, const QString& languageCode) {
    const auto primary = [](const QString& tag) {
        return tag.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
    };
    // Only the part before the first - or _ is compared, lowered; an empty language code never
    // matches.
    return !languageCode.isEmpty() && primary(voiceLanguage) == primary(languageCode);
}

}  // namespace quippa
