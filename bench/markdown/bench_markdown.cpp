// Throughput and worst-case growth of our Markdown engine next to cmark-gfm and md4c,
// all measured in the same run on the same input.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corpus.h"
#include "engine.h"
#include "instruction_count.h"
#include "isolated_run.h"
#include "measure.h"
#include "slow_inputs.h"

namespace quippa::bench {

std::vector<std::unique_ptr<Engine>> enginesUnderTest() {
    std::vector<std::unique_ptr<Engine>> engines;
    engines.push_back(makeOurEngine());
    engines.push_back(makeOurUtf16Engine());
    engines.push_back(makeCmarkGfmEngine());
    engines.push_back(makeMd4cEngine());
    return engines;
}

namespace {

// Indices in enginesUnderTest.
constexpr std::size_t kOursUtf8 = 0;
constexpr std::size_t kOursUtf16 = 1;
constexpr std::size_t kCmarkGfm = 2;
constexpr std::size_t kMd4c = 3;

constexpr std::size_t kThroughputBytes = 10'000'000;
constexpr int kThroughputRounds = 5;
constexpr std::size_t kAnswerBytes = 32 * 1024;
constexpr std::size_t kStreamedPieces = 256;
constexpr std::size_t kSlowBytes = 100'000;
constexpr std::size_t kLargeSlowBytes = 1'000'000;
constexpr std::size_t kHugeSlowBytes = 10'000'000;
constexpr double kQuickSeconds = 0.1;
constexpr double kCachedSeconds = 0.05;
constexpr double kHugeRunMegabytes = 6000;  // below the child's 8 GiB cap
constexpr double kSlowTimeoutSeconds = 10;
constexpr double kLongCallSeconds = 0.5;
constexpr double kGrowthLimit = 12;
constexpr int kPerAnswerRounds = 7;

struct Throughput {
    double best = 0;    // MB/s (10^6 bytes) in the fastest round
    double median = 0;  // MB/s in the median round
};

// Throughput per engine. The engines take turns within each round, so that a slow phase of
// the shared machine hits all of them alike.
std::vector<Throughput> measureThroughput(std::vector<std::unique_ptr<Engine>>& engines,
                                          const std::string& input) {
    std::vector<std::vector<double>> seconds(engines.size());
    for (auto& engine : engines) {
        engine->prepare(input);
        engine->convert();  // warm-up: page faults, lazily built tables
    }
    for (int round = 0; round < kThroughputRounds; ++round) {
        for (std::size_t index = 0; index < engines.size(); ++index) {
            seconds[index].push_back(secondsFor([&] { engines[index]->convert(); }));
        }
    }
    const double megabytes = static_cast<double>(input.size()) / 1e6;
    std::vector<Throughput> rates;
    for (const auto& samples : seconds) {
        const Summary summary = summarize(samples);
        rates.push_back({megabytes / summary.best, megabytes / summary.median});
    }
    return rates;
}

double timeOneConversion(Engine& engine, const std::string& input) {
    engine.prepare(input);
    return secondsPerCall([&] { engine.convert(); }, 0.05, 5);
}

// Seconds to convert every prefix of `answer` that a stream of equal pieces produces, as the
// chat view does after each piece; fastest of three passes.
double timeStreamedAnswer(Engine& engine, const std::string& answer) {
    double best = 0;
    for (int pass = 0; pass < 3; ++pass) {
        double total = 0;
        for (std::size_t piece = 1; piece <= kStreamedPieces; ++piece) {
            engine.prepare(
                std::string_view(answer).substr(0, answer.size() * piece / kStreamedPieces));
            total += secondsFor([&] { engine.convert(); });
        }
        best = pass == 0 ? total : std::min(best, total);
    }
    return best;
}

// Seconds for one conversion by our engine of each of `inputs`, measured in turns in a child
// process that is given `timeoutSeconds`.
IsolatedResult timeSlowInputs(const std::vector<std::string>& inputs, int rounds,
                              double timeoutSeconds) {
    return runIsolated(
        [&] {
            // The allocator keeps what the engine frees, so every timed call runs on memory
            // already mapped. By default it keeps the memory of a conversion at n and hands that
            // of one at 10n (and every block over 32 MB) back to the kernel, so that only 10n
            // paid page faults on every call.
            mallopt(M_MMAP_MAX, 0);
            mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
            std::vector<std::unique_ptr<Engine>> engines;
            std::vector<std::function<void()>> works;
            for (const std::string& input : inputs) {
                engines.push_back(makeOurEngine());
                engines.back()->prepare(input);
                works.push_back([engine = engines.back().get()] { engine->convert(); });
            }
            return secondsPerCallInTurns(works, 0.02, rounds);
        },
        inputs.size(), timeoutSeconds);
}

std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string describe(IsolatedResult::Outcome outcome, double seconds, double timeoutSeconds) {
    switch (outcome) {
        case IsolatedResult::Outcome::Finished:
            return formatted("%.3f ms", seconds * 1e3);
        case IsolatedResult::Outcome::TimedOut:
            return formatted("> %.0f s", timeoutSeconds);
        case IsolatedResult::Outcome::Crashed:
            return "FAILED";
    }
    return "?";
}

std::string ratioText(double ours, double peer) {
    return formatted("%.2f", ours / peer);
}

// The ratio lines scripts read: "ratio <measure> ours/<peer> <value>".
void printRatios(const char* measure, const std::vector<std::unique_ptr<Engine>>& engines,
                 const std::vector<double>& rates) {
    for (std::size_t peer : {kMd4c, kCmarkGfm}) {
        std::printf("ratio %s ours/%s %s\n", measure, engines[peer]->name().c_str(),
                    ratioText(rates[kOursUtf8], rates[peer]).c_str());
        std::printf("ratio %s ours-utf16/%s %s\n", measure, engines[peer]->name().c_str(),
                    ratioText(rates[kOursUtf16], rates[peer]).c_str());
    }
}

void printThroughput(const std::vector<std::string>& corpus) {
    const std::string input = repeatedCorpus(corpus, kThroughputBytes);
    std::printf(
        "\none %zu-byte document built from %zu corpus answers; MB = 10^6 bytes; thread CPU "
        "time, best of %d rounds (median)\n",
        input.size(), corpus.size(), kThroughputRounds);
    auto engines = enginesUnderTest();
    const std::vector<Throughput> rates = measureThroughput(engines, input);
    std::vector<double> best;
    for (std::size_t index = 0; index < engines.size(); ++index) {
        std::printf("throughput  %-22s %9.1f MB/s  (median %.1f)\n", engines[index]->name().c_str(),
                    rates[index].best, rates[index].median);
        best.push_back(rates[index].best);
    }
    printRatios("10MB", engines, best);
}

// Each answer converted alone, as the chat view converts one answer; the engines take turns
// batch by batch. Throughput is the corpus's bytes over the time for all its answers.
void printPerAnswer(const std::vector<std::string>& corpus) {
    std::size_t bytes = 0;
    for (const std::string& answer : corpus) bytes += answer.size();
    std::vector<std::vector<std::unique_ptr<Engine>>> prepared;  // [answer][engine]
    for (const std::string& answer : corpus) {
        prepared.push_back(enginesUnderTest());
        for (auto& engine : prepared.back()) engine->prepare(answer);
    }
    const std::size_t engineCount = prepared.front().size();
    std::vector<std::function<void()>> works;
    for (std::size_t index = 0; index < engineCount; ++index) {
        works.push_back([&prepared, index] {
            for (auto& engines : prepared) engines[index]->convert();
        });
    }
    for (const auto& work : works) work();  // warm-up: lazily built tables, page faults
    const std::vector<double> seconds = secondsPerCallInTurns(works, 0.05, kPerAnswerRounds);
    std::printf(
        "per answer: each of the %zu corpus answers (%zu bytes in all) converted alone, "
        "in-process; fastest of %d batches:\n",
        corpus.size(), bytes, kPerAnswerRounds);
    std::vector<double> rates;
    for (std::size_t index = 0; index < engineCount; ++index) {
        rates.push_back(static_cast<double>(bytes) / 1e6 / seconds[index]);
        std::printf("per-answer  %-22s %9.1f MB/s\n", prepared.front()[index]->name().c_str(),
                    rates.back());
    }
    printRatios("per-answer", prepared.front(), rates);
}

void printInstructions(const std::string& self, const std::vector<std::string>& corpus) {
    std::size_t bytes = 0;
    for (const std::string& answer : corpus) bytes += answer.size();
    auto engines = enginesUnderTest();
    std::printf("\ninstructions per input byte, each answer converted once (callgrind):\n");
    for (std::size_t index = 0; index < engines.size(); ++index) {
        const std::optional<double> count = instructionsPerByte(self, index, bytes);
        if (!count) {
            std::printf("instructions (valgrind is not available)\n");
            return;
        }
        std::printf("instructions %-21s %9.1f per byte\n", engines[index]->name().c_str(), *count);
    }
}

// The growth of the resident size while engine `engineIndex` converts the 10 MB document
// once, per input byte. Run in a process of its own (--peak-memory), so that nothing
// measured before counts.
int printPeakMemoryOfOneEngine(const std::vector<std::string>& corpus, std::size_t engineIndex) {
    const std::string input = repeatedCorpus(corpus, kThroughputBytes);
    auto engines = enginesUnderTest();
    if (engineIndex >= engines.size()) return 2;
    Engine& engine = *engines[engineIndex];
    engine.prepare(input);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    engine.convert();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const double grown = static_cast<double>(after.ru_maxrss - before.ru_maxrss) * 1024;
    std::printf("%.3f\n", grown / static_cast<double>(input.size()));
    return 0;
}

void printPeakMemory(const std::string& self) {
    std::printf(
        "\npeak memory of one conversion of the 10 MB document (growth of the resident "
        "size, fresh process), per input byte:\n");
    const auto engines = enginesUnderTest();
    for (std::size_t index = 0; index < engines.size(); ++index) {
        const std::string command = "'" + self + "' --peak-memory " + std::to_string(index);
        double bytesPerByte = -1;
        if (FILE* child = popen(command.c_str(), "r")) {
            if (std::fscanf(child, "%lf", &bytesPerByte) != 1) bytesPerByte = -1;
            if (pclose(child) != 0) bytesPerByte = -1;
        }
        if (bytesPerByte < 0)
            std::printf("memory      %-22s    FAILED\n", engines[index]->name().c_str());
        else
            std::printf("memory      %-22s %9.1f bytes per byte\n", engines[index]->name().c_str(),
                        bytesPerByte);
    }
}

void printAnswerCost(const std::vector<std::string>& corpus) {
    const std::string answer = answerOfSize(corpus, kAnswerBytes);
    std::printf("\none conversion of a %zu-byte answer (fastest of 5 batches):\n", answer.size());
    auto engines = enginesUnderTest();
    for (auto& engine : engines) {
        const double seconds = timeOneConversion(*engine, answer);
        std::printf("answer      %-22s %9.1f us\n", engine->name().c_str(), seconds * 1e6);
    }
    std::printf("\nthe same answer streamed in %zu pieces, every prefix converted (total):\n",
                kStreamedPieces);
    for (auto& engine : engines) {
        const double seconds = timeStreamedAnswer(*engine, answer);
        std::printf("streamed    %-22s %9.2f ms\n", engine->name().c_str(), seconds * 1e3);
    }
}

// One line of the slow-input table.
struct SlowRow {
    std::size_t n = kSlowBytes;
    std::string atN = "-";
    std::string atTenN = "-";
    std::string ratio = "-";
    std::string memory = "-";
    bool exceeds = true;
};

SlowRow measureSlowInput(const SlowInput& pattern) {
    using Outcome = IsolatedResult::Outcome;
    SlowRow row;
    // One call at the small size alone first: it leaves a time even when 10n never finishes,
    // and it picks n. Our engine keeps about 80 bytes per input byte, so below 1 MB its
    // memory still fits this machine's caches, and a linear pattern seems to grow faster
    // from n to 10n than it does; patterns quick enough are measured from 1 MB.
    const IsolatedResult probe = timeSlowInputs({pattern.make(kSlowBytes)}, 0, kSlowTimeoutSeconds);
    if (probe.outcome != Outcome::Finished) {
        row.atN = describe(probe.outcome, 0, kSlowTimeoutSeconds);
        return row;
    }
    double atNSeconds = probe.values[0];
    if (atNSeconds < kQuickSeconds) {
        const IsolatedResult large =
            timeSlowInputs({pattern.make(kLargeSlowBytes)}, 0, kSlowTimeoutSeconds);
        if (large.outcome == Outcome::Finished) {
            row.n = kLargeSlowBytes;
            atNSeconds = large.values[0];
        }
        // The same holds one size up: a pattern this quick at 1 MB still keeps much of its
        // memory in the caches there, and none of it at 10 MB; it is measured from 10 MB,
        // where the 100 MB run fits the child's memory.
        if (large.outcome == Outcome::Finished && atNSeconds < kCachedSeconds &&
            large.peakMegabytes * 100 < kHugeRunMegabytes) {
            const IsolatedResult huge =
                timeSlowInputs({pattern.make(kHugeSlowBytes)}, 0, kSlowTimeoutSeconds);
            if (huge.outcome == Outcome::Finished) {
                row.n = kHugeSlowBytes;
                atNSeconds = huge.values[0];
            }
        }
    }
    // A pattern within the budget finishes 10n within about 15 times its time at n however
    // slow n is; one that does not is stopped there. Long calls are timed in fewer rounds:
    // the machine's noise is small next to them.
    const int rounds = atNSeconds > kLongCallSeconds ? 2 : 5;
    const double timeout = kSlowTimeoutSeconds + (rounds + 1) * (1 + 2 * kGrowthLimit) * atNSeconds;
    const IsolatedResult both =
        timeSlowInputs({pattern.make(row.n), pattern.make(10 * row.n)}, rounds, timeout);
    row.memory = formatted("%.0f MB", both.peakMegabytes);
    if (both.outcome != Outcome::Finished) {
        row.atN = describe(Outcome::Finished, atNSeconds, timeout);
        row.atTenN = describe(both.outcome, 0, timeout);
        return row;
    }
    const double growth = both.values[1] / both.values[0];
    row.atN = describe(Outcome::Finished, both.values[0], timeout);
    row.atTenN = describe(Outcome::Finished, both.values[1], timeout);
    row.ratio = formatted("%.1f", growth);
    row.exceeds = growth > kGrowthLimit;
    return row;
}

// Only the patterns whose names contain one of `only` (all when it is empty).
void printSlowInputs(const std::vector<std::string_view>& only) {
    std::printf(
        "\nslow inputs, ours (UTF-8 entry, chat extensions); n = 1 MB, or 100 KB where 100 KB "
        "takes over %.0f ms, or 10 MB where 1 MB takes under %.0f ms; marked where 10n takes "
        "more than %.0f times n; memory: peak of n and 10n together:\n",
        kQuickSeconds * 1e3, kCachedSeconds * 1e3, kGrowthLimit);
    std::printf("%-11s %-24s %8s %12s %12s %9s %11s\n", "", "pattern", "n", "time at n", "at 10n",
                "ratio", "memory");
    for (const SlowInput& pattern : slowInputs()) {
        const bool chosen = only.empty() || std::any_of(only.begin(), only.end(), [&](auto part) {
                                return pattern.name.find(part) != std::string::npos;
                            });
        if (!chosen) continue;
        const SlowRow row = measureSlowInput(pattern);
        std::printf("slow        %-24s %8s %12s %12s %9s %11s%s\n", pattern.name.c_str(),
                    row.n == kHugeSlowBytes    ? "10 MB"
                    : row.n == kLargeSlowBytes ? "1 MB"
                                               : "100 KB",
                    row.atN.c_str(), row.atTenN.c_str(), row.ratio.c_str(), row.memory.c_str(),
                    row.exceeds ? "   <<< EXCEEDS 12" : "");
    }
}

}  // namespace
}  // namespace quippa::bench

// With --slow, only the slow inputs are measured (they take a few minutes alone); names
// after it keep only the patterns whose names contain one of them. With --fast,
// everything but them. --convert-corpus-once N and --peak-memory N are the runs of one
// engine that callgrind counts and that memory is measured in.
int main(int argc, char** argv) {
    using namespace quippa::bench;
    const std::string_view mode = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    if (mode == "--convert-corpus-once" && argc > 2)
        return convertCorpusForCallgrind(loadCorpus(QUIPPA_CORPUS_DIR),
                                         std::strtoul(argv[2], nullptr, 10));
    if (mode == "--peak-memory" && argc > 2)
        return printPeakMemoryOfOneEngine(loadCorpus(QUIPPA_CORPUS_DIR),
                                          std::strtoul(argv[2], nullptr, 10));
    if (mode != "--slow") {
        const std::vector<std::string> corpus = loadCorpus(QUIPPA_CORPUS_DIR);
        printPerAnswer(corpus);
        printThroughput(corpus);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        printInstructions(self, corpus);
        printPeakMemory(self);
        printAnswerCost(corpus);
    }
    if (mode == "--fast") return 0;
    const std::vector<std::string_view> only(argv + (mode == "--slow" ? 2 : argc), argv + argc);
    printSlowInputs(only);
    return 0;
}
