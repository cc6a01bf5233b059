#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "range.h"

namespace quippa::markdown {

// The text a parse reads, made in one pass over the input: each tab becomes the
// spaces up to the next multiple of four columns (counted in UTF-16 units from
// the last line feed), each NUL becomes U+FFFD (some readers of the HTML would
// cut the page there), and the lines are split at LF, CR and CR LF on the way.
class SourceText {
public:
    // Invalid UTF-8 is decoded with one U+FFFD per maximal ill-formed subpart.
    static SourceText fromUTF8(std::string_view utf8);
    // Owns a copy of the text.
    static SourceText fromUTF16(std::u16string_view text);
    // Refers to the caller's text when it holds no tab and no NUL: that text
    // must then outlive this object.
    static SourceText borrowingUTF16(std::u16string_view text);

    SourceText(SourceText&&) noexcept = default;
    SourceText& operator=(SourceText&&) noexcept = default;
    SourceText(const SourceText&) = delete;
    SourceText& operator=(const SourceText&) = delete;

    std::u16string_view text() const { return text_; }
    // The lines, without their terminators; no empty last line after a final terminator.
    std::span<const Range> lines() const { return lines_; }

private:
    SourceText() = default;
    static SourceText fromUTF16(std::u16string_view text, bool borrow);

    std::unique_ptr<char16_t[]> storage_;  // none when the text is borrowed
    std::u16string_view text_;
    std::vector<Range> lines_;
};

}  // namespace quippa::markdown
