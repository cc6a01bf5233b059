/*
 * Chooses the voice the preferences show. It is the stored identifier's voice when present, else
 * one with the locale's exact tag, else one of its language, else the first. storeIdentifier is
 * set whenever the stored value is replaced.
 */
#include "voice_choice.h"

#include <algorithm>

namespace quippa {

namespace {

QString languageTag(const QLocale& locale) {
    return locale.name().replace(u'_', u'-');
}

}  // namespace

VoiceChoice chooseVoice(const QList<SpeechVoice>& voices, const QString& storedIdentifier,
                        const QLocale& locale) {
    if (voices.isEmpty()) return {};
    // Returns the index of the first voice that matches, or -1.
    const auto find = [&](auto matches) -> qsizetype {
        const auto it = std::find_if(voices.begin(), voices.end(), matches);
        return it == voices.end() ? -1 : it - voices.begin();
    };
    // An empty stored identifier skips the lookup and goes straight to the locale.
    if (!storedIdentifier.isEmpty()) {
        const qsizetype stored =
            find([&](const SpeechVoice& voice) { return voice.identifier == storedIdentifier; });
        if (stored >= 0) return {stored, false};
    }
    const QString tag = languageTag(locale);
    const QString language = tag.section(u'-', 0, 0);
    qsizetype index = find([&](const SpeechVoice& voice) { return voice.language == tag; });
    if (index < 0)
        index = find([&](const SpeechVoice& voice) {
            return voice.language.section(u'-', 0, 0) == language;
        });
    // E.g. with locale ja_JP and no stored match, a ja-JP voice is preferred, then any ja voice;
    // with neither, index 0 is used.
    return {std::max<qsizetype>(index, 0), true};
}

}  // namespace quippa
