#include "arena.h"

#include <algorithm>
#include <cstring>

namespace quippa::markdown {

void Arena::grow(std::size_t atLeast) {
    const std::size_t size = std::max(nextBlockSize_, atLeast);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    current_ = blocks_.back().get();
    used_ = 0;
    capacity_ = size;
    nextBlockSize_ = std::min<std::size_t>(nextBlockSize_ * 2, 4 * 1024 * 1024);
}

std::u16string_view Arena::copy(std::u16string_view text) {
    if (text.empty()) return std::u16string_view(u"", 0);
    char16_t* storage = allocateArray<char16_t>(text.size());
    std::memcpy(storage, text.data(), text.size() * sizeof(char16_t));
    return {storage, text.size()};
}

}  // namespace quippa::markdown
