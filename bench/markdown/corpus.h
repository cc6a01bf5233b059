#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quippa::bench {

// The chat answers of bench/corpus, in file-name order.
std::vector<std::string> loadCorpus(const std::string& directory);

// The answers joined with blank lines, over and over, until the text holds at least
// `minimumBytes` bytes.
std::string repeatedCorpus(const std::vector<std::string>& answers, std::size_t minimumBytes);

// A text of at most `bytes` bytes cut from the joined answers at a line end, like one long
// answer that has fully arrived.
std::string answerOfSize(const std::vector<std::string>& answers, std::size_t bytes);

}  // namespace quippa::bench
