#pragma once

#include <QString>

namespace quippa {

// The dominant language of a text as a short code ("en", "ja", "zh-Hant"),
// web and mail addresses left out; empty when it cannot be told.
QString detectLanguageForText(const QString& text);

}  // namespace quippa
