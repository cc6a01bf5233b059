/*
 * Counts instructions per input byte with callgrind. `instructionsPerByte` reruns this program
 * under valgrind with collection off at start, in the mode that calls `convertCorpusForCallgrind`.
 * That function toggles collection on only around each `convert`, and the parent divides the
 * totals line of the output file by the corpus's bytes.
 */
#include "instruction_count.h"

#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "engine.h"

namespace quippa::bench {

std::vector<std::unique_ptr<Engine>> enginesUnderTest();

int convertCorpusForCallgrind(const std::vector<std::string>& corpus, std::size_t engineIndex) {
    auto engines = enginesUnderTest();
    if (engineIndex >= engines.size()) return 2;
    Engine& engine = *engines[engineIndex];
    // One pass outside the count: tables built on first use are not per-answer costs.
    for (const std::string& answer : corpus) {
        engine.prepare(answer);
        engine.convert();
    }
    std::size_t total = 0;
    for (const std::string& answer : corpus) {
        engine.prepare(answer);
        CALLGRIND_TOGGLE_COLLECT;
        total += engine.convert();
        CALLGRIND_TOGGLE_COLLECT;
    }
    // A nonzero exit when no HTML was produced makes the parent's status check drop the count.
    return total > 0 ? 0 : 1;
}

std::optional<double> instructionsPerByte(const std::string& self, std::size_t engineIndex,
                                          std::size_t corpusBytes) {
    if (std::system("valgrind --version > /dev/null 2>&1") != 0) return std::nullopt;
    // The process id keeps the output files of runs made at the same time apart.
    const std::string output = "/tmp/quippa-bench-callgrind." + std::to_string(getpid());
    const std::string command =
        "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + output + " '" +
        self + "' --convert-corpus-once " + std::to_string(engineIndex) + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream file(output);
    std::string line;
    std::optional<double> result;
    // A failed run leaves `result` empty, the last totals line read wins, and the file is removed
    // either way.
    while (status == 0 && std::getline(file, line)) {
        if (std::string_view(line).starts_with("totals:"))
            result = std::strtod(line.c_str() + 7, nullptr) / static_cast<double>(corpusBytes);
    }
    std::remove(output.c_str());
    return result;
}

}  // namespace quippa::bench
