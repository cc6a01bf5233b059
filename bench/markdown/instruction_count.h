#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quippa::bench {

// Converts every answer once with engine `engineIndex` (of enginesUnderTest), with
// callgrind's collection on only during the conversions. Run under callgrind by
// instructionsPerByte; on its own it only converts.
int convertCorpusForCallgrind(const std::vector<std::string>& corpus, std::size_t engineIndex);

// Instructions per input byte that engine `engineIndex` executes converting each answer
// once, counted by callgrind running this program; none when valgrind is missing or fails.
// Instruction counts do not depend on the load of the machine.
std::optional<double> instructionsPerByte(const std::string& self, std::size_t engineIndex,
                                          std::size_t corpusBytes);

}  // namespace quippa::bench
