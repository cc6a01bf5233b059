/*
 * Implements the arena's block management and string copying, recycling freed blocks through a
 * per-thread cache. grow opens a new block, preferring a large-enough cached one. The destructor
 * returns blocks to that cache until its 16 MiB limit is reached. Memory handed out by an arena
 * lives in its blocks and lasts only as long as the arena.
 */
#include "arena.h"

#include <algorithm>
#include <cstring>

namespace quippa::markdown {

namespace {

// Blocks of finished arenas, for reuse on this thread; bounded in total size.
struct BlockCache {
    static constexpr std::size_t MaxBytes = 16 * 1024 * 1024;
    std::vector<std::pair<std::unique_ptr<std::byte[]>, std::size_t>> blocks;
    std::size_t bytes = 0;
};

BlockCache& blockCache() {
    // thread_local, so blocks return only to arenas on the thread that freed them, and the cache
    // needs no lock.
    thread_local BlockCache cache;
    return cache;
}

}  // namespace

Arena::~Arena() {
    BlockCache& cache = blockCache();
    for (Block& block : blocks_) {
        // Stops at the first block that does not fit, so later blocks are freed even if a smaller
        // one would still fit.
        if (cache.bytes + block.size > BlockCache::MaxBytes) break;
        cache.bytes += block.size;
        cache.blocks.emplace_back(std::move(block.memory), block.size);
    }
}

void Arena::grow(std::size_t atLeast) {
    // atLeast covers a single request larger than the usual block size.
    const std::size_t wanted = std::max(nextBlockSize_, atLeast);
    BlockCache& cache = blockCache();
    Block block{nullptr, 0};
    for (auto cached = cache.blocks.begin(); cached != cache.blocks.end(); ++cached) {
        // First fit: the first cached block that is large enough is taken, and its full size
        // becomes the capacity.
        if (cached->second < wanted) continue;
        block = {std::move(cached->first), cached->second};
        cache.bytes -= cached->second;
        cache.blocks.erase(cached);
        break;
    }
    // make_unique_for_overwrite leaves the new memory uninitialised.
    if (!block.memory) block = {std::make_unique_for_overwrite<std::byte[]>(wanted), wanted};
    current_ = block.memory.get();
    capacity_ = block.size;
    // Any space left in the previous block is abandoned; allocation continues only in the new one.
    used_ = 0;
    blocks_.push_back(std::move(block));
    // Block sizes double up to a 4 MiB cap, e.g. 1, 2, 4, 4 MiB. A larger atLeast still gets its
    // full size.
    nextBlockSize_ = std::min<std::size_t>(nextBlockSize_ * 2, 4 * 1024 * 1024);
}

std::u16string_view Arena::copy(std::u16string_view text) {
    // Empty text allocates nothing and points at a static literal, so that view stays valid even
    // after the arena is gone.
    if (text.empty()) return std::u16string_view(u"", 0);
    char16_t* storage = allocateArray<char16_t>(text.size());
    std::memcpy(storage, text.data(), text.size() * sizeof(char16_t));
    return {storage, text.size()};
}

}  // namespace quippa::markdown
