#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "character_classes.h"
#include "character_search.h"
#include "range.h"

namespace quippa::markdown {

// A programming fault in a parser (never caused by input).
class ScannerError : public std::logic_error {
public:
    ScannerError(std::string name, const std::string& reason)
        : std::logic_error(reason), name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The cursor every parser reads with: a list of lines (ranges of one shared
// string) and one scan position, with nested transactions for backtracking
// (opened and closed only through ScannerTransaction, below).
class Scanner {
public:
    // Lines are the text split at its line terminators.
    explicit Scanner(std::u16string_view string);
    // Lines are the given ranges, which must be sorted and must not overlap;
    // the list must outlive the scanner.
    Scanner(std::u16string_view string, std::span<const Range> lineRanges);
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    static std::vector<Range> lineRangesForString(std::u16string_view string);

    std::u16string_view string() const { return string_; }
    std::span<const Range> lineRanges() const { return lines_; }

    std::uint64_t location() const { return position_; }
    void setLocation(std::uint64_t location) {
        const Range& line = lines_[rangeIndex_];
        // Inside the current line, or at its end when no earlier line also ends there.
        if (line.location <= location &&
            (location < line.end() ||
             (location == line.end() &&
              (rangeIndex_ == 0 || lines_[rangeIndex_ - 1].end() < location)))) {
            position_ = location;
            return;
        }
        searchLocation(location);
    }
    Range currentLineRange() const { return lines_[rangeIndex_]; }
    Range currentRange() const { return {position_, lineEnd_ - position_}; }
    std::size_t rangeIndex() const { return rangeIndex_; }
    // Returns to a place this scanner stood before (line index and position).
    void moveTo(std::size_t rangeIndex, std::uint64_t location) {
        rangeIndex_ = std::min(rangeIndex, lines_.size() - 1);
        lineEnd_ = lines_[rangeIndex_].end();
        position_ = location;
    }
    std::uint64_t startLocation() const { return startLocation_; }
    std::size_t transactionDepth() const { return depth_; }
    // Unique per scanner in the process, so parsers can tell the caches they
    // keep for one scanner from those of another (ScannerCache).
    std::uint64_t id() const { return id_; }

    bool atBeginningOfLine() const { return position_ == lines_[rangeIndex_].location; }
    bool atEndOfLine() const { return position_ == lineEnd_; }
    bool atEndOfString() const { return atEndOfLine() && rangeIndex_ + 1 == lines_.size(); }

    void advance() {
        if (position_ < lineEnd_) ++position_;
    }
    void advanceToNextLine();

    char16_t nextCharacter() const { return position_ < lineEnd_ ? string_[position_] : u'\n'; }
    char16_t previousCharacter() const {
        return atBeginningOfLine() ? char16_t(0) : string_[position_ - 1];
    }
    std::u16string_view nextWordWithCharactersFromSet(CharacterClassSet set) const;
    std::u16string_view previousWordWithCharactersFromSet(CharacterClassSet set) const;
    std::u16string_view nextWord() const {
        return nextWordWithCharactersFromSet(AlphanumericClass);
    }
    std::u16string_view previousWord() const {
        return previousWordWithCharactersFromSet(AlphanumericClass);
    }

    bool matchString(std::u16string_view text);
    std::size_t skipCharactersFromSet(CharacterClassSet set) {
        return skipWhile([set](char16_t c) { return hasClass(c, set); });
    }
    std::size_t skipCharactersFromSet(CharacterClassSet set, std::size_t max);
    std::size_t skipCharactersNotFromSet(CharacterClassSet set) {
        return skipWhile([set](char16_t c) { return !hasClass(c, set); });
    }
    // Skips characters while the predicate holds, never past the line end.
    template <class Predicate>
    std::size_t skipWhile(Predicate predicate) {
        const std::uint64_t start = position_;
        while (position_ < lineEnd_ && predicate(string_[position_])) ++position_;
        return position_ - start;
    }
    // Skips up to the first of the given characters, never past the line end.
    template <char16_t... Targets>
    std::size_t skipToAnyOf() {
        const std::uint64_t start = position_;
        const char16_t* const text = string_.data();
        position_ = static_cast<std::uint64_t>(
            findAnyOf<Targets...>(text + position_, text + lineEnd_) - text);
        return position_ - start;
    }
    std::size_t skipWhitespace() { return skipCharactersFromSet(WhitespaceClass); }
    std::size_t skipWhitespaceAndNewlines();
    std::size_t skipEmptyLines();
    std::size_t skipIndentationUpTo(std::size_t maxColumns);
    std::size_t skipNestedBracketsWithDelimiter(char16_t delimiter);
    std::size_t skipToEndOfLine();

private:
    friend class ScannerTransaction;

    struct Transaction {
        std::size_t rangeIndex;
        std::uint64_t position;
        std::uint64_t startLocation;
    };

    // Opens a transaction at the scan position; answers how many are open now.
    std::size_t beginTransaction() {
        const Transaction saved{rangeIndex_, position_, startLocation_};
        if (depth_ < InlineTransactions)
            inlineTransactions_[depth_] = saved;
        else
            moreTransactions_.push_back(saved);
        startLocation_ = position_;
        return ++depth_;
    }
    // Closes the innermost transaction, which must be the one that `depth`
    // (what its begin answered) names; keeps the position or rolls back.
    void commitTransaction(std::size_t depth, bool keep) {
        if (depth == 0 || depth != depth_) throwOutOfOrder();
        --depth_;
        Transaction saved;
        if (depth_ < InlineTransactions) {
            saved = inlineTransactions_[depth_];
        } else {
            saved = moreTransactions_.back();
            moreTransactions_.pop_back();
        }
        startLocation_ = saved.startLocation;
        if (!keep) {
            rangeIndex_ = saved.rangeIndex;
            lineEnd_ = lines_[rangeIndex_].end();
            setLocation(saved.position);
        }
    }

    void enterLine(std::size_t index);
    void searchLocation(std::uint64_t location);
    [[noreturn]] static void throwOutOfOrder();

    static std::uint64_t nextId();

    std::uint64_t id_ = nextId();
    std::u16string_view string_;
    std::vector<Range> ownLines_;
    std::span<const Range> lines_;
    std::size_t rangeIndex_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t lineEnd_ = 0;
    std::uint64_t startLocation_ = 0;
    // The open transactions: the innermost few in place (a scanner is made for
    // every block, and most never nest deeper), the rest beyond them.
    static constexpr std::size_t InlineTransactions = 12;
    std::size_t depth_ = 0;
    Transaction inlineTransactions_[InlineTransactions];
    std::vector<Transaction> moreTransactions_;
};

// One scanner transaction, open from its construction until it is committed
// (keep, rollBack or commit) or its scope ends, which rolls the scanner back.
// Every attempt runs in one: no path can leave a transaction open, and a
// transaction can only be closed while it is the innermost one.
class ScannerTransaction {
public:
    explicit ScannerTransaction(Scanner& scanner)
        : scanner_(scanner), depth_(scanner.beginTransaction()) {}
    ~ScannerTransaction() {
        if (depth_ != 0) scanner_.commitTransaction(depth_, false);
    }
    ScannerTransaction(const ScannerTransaction&) = delete;
    ScannerTransaction& operator=(const ScannerTransaction&) = delete;

    // Keeps what the attempt read (true) or returns to where it began (false).
    void commit(bool keep) {
        scanner_.commitTransaction(depth_, keep);
        depth_ = 0;
    }
    void keep() { commit(true); }
    void rollBack() { commit(false); }
    // Keeps what was read so far and goes on as a new transaction from here,
    // so that the start location moves to the scan position.
    void keepAndBeginAgain() {
        scanner_.commitTransaction(depth_, true);
        depth_ = scanner_.beginTransaction();
    }

private:
    Scanner& scanner_;
    std::size_t depth_;
};

}  // namespace quippa::markdown
