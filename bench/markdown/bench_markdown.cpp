// Throughput and worst-case growth of our Markdown engine next to cmark-gfm and md4c,
// all measured in the same run on the same input.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corpus.h"
#include "engine.h"
#include "isolated_run.h"
#include "measure.h"
#include "slow_inputs.h"

namespace quippa::bench {
namespace {

constexpr std::size_t kThroughputBytes = 10'000'000;
constexpr int kThroughputRounds = 5;
constexpr std::size_t kAnswerBytes = 32 * 1024;
constexpr std::size_t kStreamedPieces = 256;
constexpr std::size_t kSlowBytes = 100'000;
constexpr std::size_t kLargeSlowBytes = 1'000'000;
constexpr double kQuickSeconds = 0.1;
constexpr double kSlowTimeoutSeconds = 10;
constexpr double kLongCallSeconds = 0.5;
constexpr double kGrowthLimit = 15;

std::vector<std::unique_ptr<Engine>> enginesUnderTest() {
    std::vector<std::unique_ptr<Engine>> engines;
    engines.push_back(makeOurEngine());
    engines.push_back(makeOurUtf16Engine());
    engines.push_back(makeCmarkGfmEngine());
    engines.push_back(makeMd4cEngine());
    return engines;
}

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

void printThroughput(const std::vector<std::string>& corpus) {
    const std::string input = repeatedCorpus(corpus, kThroughputBytes);
    std::printf(
        "input: %zu bytes built from %zu corpus answers; MB = 10^6 bytes; thread CPU time, "
        "best of %d rounds (median)\n",
        input.size(), corpus.size(), kThroughputRounds);
    auto engines = enginesUnderTest();
    const std::vector<Throughput> rates = measureThroughput(engines, input);
    for (std::size_t index = 0; index < engines.size(); ++index) {
        std::printf("throughput  %-22s %9.1f MB/s  (median %.1f)\n", engines[index]->name().c_str(),
                    rates[index].best, rates[index].median);
    }
    // engines: 0 ours UTF-8, 1 ours UTF-16, 2 cmark-gfm, 3 md4c
    for (std::size_t ours : {0u, 1u}) {
        for (std::size_t peer : {2u, 3u}) {
            std::printf("ratio       %-22s %9.2f  (%s / %s)\n",
                        (std::string("ours/") + engines[peer]->name()).c_str(),
                        rates[ours].best / rates[peer].best, engines[ours]->name().c_str(),
                        engines[peer]->name().c_str());
        }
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
        "takes over %.0f ms; marked where 10n takes more than %.0f times n; memory: peak of n "
        "and 10n together:\n",
        kQuickSeconds * 1e3, kGrowthLimit);
    std::printf("%-11s %-24s %8s %12s %12s %9s %11s\n", "", "pattern", "n", "time at n", "at 10n",
                "ratio", "memory");
    for (const SlowInput& pattern : slowInputs()) {
        const bool chosen = only.empty() || std::any_of(only.begin(), only.end(), [&](auto part) {
                                return pattern.name.find(part) != std::string::npos;
                            });
        if (!chosen) continue;
        const SlowRow row = measureSlowInput(pattern);
        std::printf("slow        %-24s %8s %12s %12s %9s %11s%s\n", pattern.name.c_str(),
                    row.n == kLargeSlowBytes ? "1 MB" : "100 KB", row.atN.c_str(),
                    row.atTenN.c_str(), row.ratio.c_str(), row.memory.c_str(),
                    row.exceeds ? "   <<< EXCEEDS 15" : "");
    }
}

}  // namespace
}  // namespace quippa::bench

// With --slow, only the slow inputs are measured (they take a few minutes alone); names
// after it keep only the patterns whose names contain one of them.
int main(int argc, char** argv) {
    using namespace quippa::bench;
    const bool slowOnly = argc > 1 && std::string_view(argv[1]) == "--slow";
    if (!slowOnly) {
        const std::vector<std::string> corpus = loadCorpus(QUIPPA_CORPUS_DIR);
        printThroughput(corpus);
        printAnswerCost(corpus);
    }
    const std::vector<std::string_view> only(argv + (slowOnly ? 2 : argc), argv + argc);
    printSlowInputs(only);
    return 0;
}
