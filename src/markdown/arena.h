#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quippa::markdown {

// Bump allocator for one document's tree: allocation is a pointer increment and
// everything is released at once with the arena. Only trivially destructible
// objects live here. Released blocks are kept for the next arena of the same
// thread, as the chat view converts the growing answer again and again.
class Arena {
public:
    Arena() = default;
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    void* allocate(std::size_t size, std::size_t alignment) {
        std::size_t offset = (used_ + alignment - 1) & ~(alignment - 1);
        if (offset + size > capacity_) {
            grow(size + alignment);
            offset = (used_ + alignment - 1) & ~(alignment - 1);
        }
        used_ = offset + size;
        return current_ + offset;
    }

    template <class T, class... Arguments>
    T* make(Arguments&&... arguments) {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (allocate(sizeof(T), alignof(T))) T(std::forward<Arguments>(arguments)...);
    }

    template <class T>
    T* allocateArray(std::size_t count) {
        static_assert(std::is_trivially_destructible_v<T>);
        return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
    }

    // A copy of the text that lives as long as the arena.
    std::u16string_view copy(std::u16string_view text);

private:
    void grow(std::size_t atLeast);

    struct Block {
        std::unique_ptr<std::byte[]> memory;
        std::size_t size;
    };

    std::vector<Block> blocks_;
    std::byte* current_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::size_t nextBlockSize_ = 16 * 1024;
};

}  // namespace quippa::markdown
