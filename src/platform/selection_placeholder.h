#pragma once

#include <QString>
#include <optional>

namespace quippa {

// Where the captured selection goes in a prompt: "<<selection>>", also with
// full-width brackets or the Japanese word, in any letter case.
inline constexpr char16_t SelectionPlaceholderPattern[] = u"(＜＜|<<)(選択域|selection)(>>|＞＞)";

struct TextRange {
    qsizetype position = 0;
    qsizetype length = 0;
};

// The first placeholder in the text (UTF-16 positions), if any.
std::optional<TextRange> findSelectionPlaceholder(const QString& text);

}  // namespace quippa
