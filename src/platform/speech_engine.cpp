#include "speech_engine.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace quippa {

double speechRateOnSignedScale(double speechSpeed) {
    if (!std::isfinite(speechSpeed)) return 0.0;
    return std::clamp(speechSpeed * 2.0 - 1.0, -1.0, 1.0);
}

bool voiceSpeaksLanguage(const QString& voiceLanguage, const QString& languageCode) {
    const auto primary = [](const QString& tag) {
        return tag.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
    };
    return !languageCode.isEmpty() && primary(voiceLanguage) == primary(languageCode);
}

}  // namespace quippa
