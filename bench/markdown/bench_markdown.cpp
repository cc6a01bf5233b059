// Throughput and worst-case growth of our Markdown engine next to cmark-gfm and md4c,
// all measured in the same run on the same input.
#include <algorithm>
#include <cstdio>
#include <functional>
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
constexpr double kSlowTimeoutSeconds = 10;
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
// process.
IsolatedResult timeSlowInputs(const std::vector<std::string>& inputs) {
    return runIsolated(
        [&] {
            std::vector<std::unique_ptr<Engine>> engines;
            std::vector<std::function<void()>> works;
            for (const std::string& input : inputs) {
                engines.push_back(makeOurEngine());
                engines.back()->prepare(input);
                works.push_back([engine = engines.back().get()] { engine->convert(); });
            }
            return secondsPerCallInTurns(works, 0.02, 5);
        },
        inputs.size(), kSlowTimeoutSeconds);
}

std::string describe(IsolatedResult::Outcome outcome, double seconds) {
    char text[32];
    switch (outcome) {
        case IsolatedResult::Outcome::Finished:
            std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
            return text;
        case IsolatedResult::Outcome::TimedOut:
            std::snprintf(text, sizeof text, "> %.0f s", kSlowTimeoutSeconds);
            return text;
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

void printSlowInputs() {
    std::printf(
        "\nslow inputs, ours (UTF-8 entry, chat extensions); n = %zu bytes; "
        "marked where 10n takes more than %.0f times n:\n",
        kSlowBytes, kGrowthLimit);
    std::printf("%-11s %-24s %12s %12s %9s\n", "", "pattern", "time at n", "at 10n", "ratio");
    using Outcome = IsolatedResult::Outcome;
    for (const SlowInput& pattern : slowInputs()) {
        const std::string small = pattern.make(kSlowBytes);
        const std::string large = pattern.make(10 * kSlowBytes);
        // n alone first, so that a size 10n which never finishes still leaves a time for n.
        const IsolatedResult alone = timeSlowInputs({small});
        std::string atN =
            describe(alone.outcome, alone.outcome == Outcome::Finished ? alone.values[0] : 0);
        std::string atTenN = "-";
        std::string ratio = "-";
        bool exceeds = true;
        if (alone.outcome == Outcome::Finished) {
            const IsolatedResult both = timeSlowInputs({small, large});
            if (both.outcome == Outcome::Finished) {
                const double growth = both.values[1] / both.values[0];
                atN = describe(Outcome::Finished, both.values[0]);
                atTenN = describe(Outcome::Finished, both.values[1]);
                char text[32];
                std::snprintf(text, sizeof text, "%.1f", growth);
                ratio = text;
                exceeds = growth > kGrowthLimit;
            } else {
                atTenN = describe(both.outcome, 0);
            }
        }
        std::printf("slow        %-24s %12s %12s %9s%s\n", pattern.name.c_str(), atN.c_str(),
                    atTenN.c_str(), ratio.c_str(), exceeds ? "   <<< EXCEEDS 15" : "");
    }
}

}  // namespace
}  // namespace quippa::bench

int main() {
    using namespace quippa::bench;
    const std::vector<std::string> corpus = loadCorpus(QUIPPA_CORPUS_DIR);
    printThroughput(corpus);
    printAnswerCost(corpus);
    printSlowInputs();
    return 0;
}
