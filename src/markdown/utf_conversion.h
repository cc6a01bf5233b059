#pragma once

#include <string>
#include <string_view>

namespace quippa::markdown {

// UTF-8 to UTF-16; every ill-formed sequence becomes one U+FFFD (per maximal subpart).
std::u16string decodeUTF8(std::string_view utf8);
// Appends UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
void appendUTF16AsUTF8(std::u16string_view utf16, std::string& output);

}  // namespace quippa::markdown
