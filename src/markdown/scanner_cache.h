#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "range.h"
#include "scanner.h"

namespace quippa::markdown {

// A place a scanner stood or may stand: its line index and position.
struct ScannerPlace {
    std::size_t rangeIndex = 0;
    std::uint64_t location = 0;
};

// The answer of a forward search that started at `from`: where the first match
// stands, or NotFound. A search from any position in [from, found] passes no
// match before `found`, so it has the same answer.
struct ForwardSearch {
    std::uint64_t from = NotFound;
    std::uint64_t found = 0;
    std::size_t foundRangeIndex = 0;

    bool covers(std::uint64_t location) const { return from <= location && location <= found; }
};

// What one parser has found out about the text of the scanner it reads, so
// that attempts which read far ahead (to a closer that never comes) read each
// stretch once, however many openers ask. Every entry depends only on the
// scanner's string and lines, never on the parse around it, so reusing one
// never changes a result.
//
// The entries are made on first use and belong to one scanner: asked about
// another, the cache starts afresh. A parser that reads a nested scanner in the
// middle of another (a link's text, a quote's content) sets the outer entries
// aside meanwhile, so that they are still there when it reads on outside.
template <class Entries>
class ScannerCache {
public:
    Entries& of(const Scanner& scanner) {
        if (!entries_ || scanner_ != scanner.id()) {
            entries_ = std::make_unique<Entries>();
            scanner_ = scanner.id();
        }
        return *entries_;
    }

    // The entries of the scanner when there are any yet.
    const Entries* find(const Scanner& scanner) const {
        return entries_ && scanner_ == scanner.id() ? entries_.get() : nullptr;
    }

    // Keeps the entries of the scanner being read while another one is read.
    class SetAside {
    public:
        explicit SetAside(ScannerCache& cache)
            : cache_(cache), scanner_(cache.scanner_), entries_(std::move(cache.entries_)) {}
        ~SetAside() {
            cache_.scanner_ = scanner_;
            cache_.entries_ = std::move(entries_);
        }
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;

    private:
        ScannerCache& cache_;
        std::uint64_t scanner_;
        std::unique_ptr<Entries> entries_;
    };

private:
    std::uint64_t scanner_ = 0;
    std::unique_ptr<Entries> entries_;
};

}  // namespace quippa::markdown
