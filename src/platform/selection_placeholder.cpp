/*
 * Finds the first selection placeholder in a prompt by running an ICU regular expression over the
 * text. The expression is compiled once and shared. A pattern that fails to compile makes every
 * search report none.
 */
#include "selection_placeholder.h"

#include <unicode/regex.h>

#include <memory>

#include "core/icu_string.h"

namespace quippa {

namespace {

const icu::RegexPattern* placeholderPattern() {
    // A function-local static, so the pattern is compiled on the first call only and kept for the
    // program's run.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString(SelectionPlaceholderPattern),
            UREGEX_CASE_INSENSITIVE | UREGEX_MULTILINE, parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

}  // namespace

std::optional<TextRange> findSelectionPlaceholder(const QString& text) {
    const icu::RegexPattern* pattern = placeholderPattern();
    if (!pattern) return std::nullopt;
    const icu::UnicodeString input = icuAlias(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status) || end <= start) return std::nullopt;
    // Offsets are UTF-16 units: in "Say <<Selection>> now" the match runs from 4 to 17, giving
    // position 4 and length 13.
    return TextRange{start, end - start};
}

}  // namespace quippa
