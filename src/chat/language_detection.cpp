#include "language_detection.h"

#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>

#include <climits>

#include "core/text_utilities.h"

namespace quippa {

QString detectLanguageForText(const QString& text) {
    QByteArray utf8 = removeURLs(text).toUtf8();
    if (utf8.size() > INT_MAX) utf8.truncate(INT_MAX);
    bool reliable = false;
    int validBytes = 0;
    const CLD2::Language language = CLD2::DetectLanguageCheckUTF8(
        utf8.constData(), static_cast<int>(utf8.size()), true, &reliable, &validBytes);
    // Without enough text CLD2 falls back to English; that is no answer.
    if (!reliable || language == CLD2::UNKNOWN_LANGUAGE) return {};
    return QString::fromLatin1(CLD2::LanguageCode(language));
}

}  // namespace quippa
