#pragma once

#include <unicode/unistr.h>

#include <QString>

namespace quippa {

// QString and ICU strings share their UTF-16 code units.

// A read-only ICU string over the text's own code units, valid while `text`
// lives unchanged. An ICU call that writes to it makes its own copy first.
inline icu::UnicodeString icuAlias(const QString& text) {
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace quippa
