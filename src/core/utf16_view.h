#pragma once

#include <QString>
#include <string_view>

namespace quippa {

// QString holds UTF-16, as the Markdown engine does: text passes between them
// as a view of the same code units, without converting.

// Valid while `text` lives unchanged.
inline std::u16string_view utf16View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

inline QString fromUtf16View(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quippa
