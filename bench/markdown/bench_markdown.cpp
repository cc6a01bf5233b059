// Throughput and worst-case growth of our Markdown engine next to cmark-gfm and md4c,
// all measured in the same run on the same input.
#include <algorithm>
#include <cstdio>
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
constexpr std::size_t kSlowBytes = 10'000;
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

// Best throughput (MB/s, 10^6 bytes) per engine. The engines take turns within each round,
// so that a slow phase of the shared machine hits all of them alike.
std::vector<Summary> measureThroughput(std::vector<std::unique_ptr<Engine>>& engines,
                                       const std::string& input) {
    std::vector<std::vector<double>> rates(engines.size());
    for (auto& engine : engines) {
        engine->prepare(input);
        engine->convert();  // warm-up: page faults, lazily built tables
    }
    for (int round = 0; round < kThroughputRounds; ++round) {
        for (std::size_t index = 0; index < engines.size(); ++index) {
            const double seconds = secondsFor([&] { engines[index]->convert(); });
            rates[index].push_back(static_cast<double>(input.size()) / 1e6 / seconds);
        }
    }
    std::vector<Summary> summaries;
    for (auto& samples : rates) {
        Summary summary = summarize(samples);
        // The fastest round has the highest rate; summarize sorts ascending.
        std::sort(samples.begin(), samples.end());
        summary.best = samples.back();
        summaries.push_back(summary);
    }
    return summaries;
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

// Seconds for one conversion of `input` by our engine, in a child process.
IsolatedResult timeSlowInput(const std::string& input) {
    return runIsolated(
        [&] {
            auto engine = makeOurEngine();
            engine->prepare(input);
            return secondsPerCall([&] { engine->convert(); }, 0.05, 3);
        },
        kSlowTimeoutSeconds);
}

std::string describe(const IsolatedResult& result) {
    char text[32];
    switch (result.outcome) {
        case IsolatedResult::Outcome::Finished:
            std::snprintf(text, sizeof text, "%.3f ms", result.value * 1e3);
            return text;
        case IsolatedResult::Outcome::TimedOut:
            std::snprintf(text, sizeof text, "> %.0f s", kSlowTimeoutSeconds);
            return text;
        case IsolatedResult::Outcome::Crashed:
            return "CRASHED";
    }
    return "?";
}

void printThroughput(const std::vector<std::string>& corpus) {
    const std::string input = repeatedCorpus(corpus, kThroughputBytes);
    std::printf(
        "input: %zu bytes built from %zu corpus answers; MB = 10^6 bytes; "
        "best of %d rounds (median)\n",
        input.size(), corpus.size(), kThroughputRounds);
    auto engines = enginesUnderTest();
    const std::vector<Summary> rates = measureThroughput(engines, input);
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
    for (const SlowInput& pattern : slowInputs()) {
        const IsolatedResult small = timeSlowInput(pattern.make(kSlowBytes));
        IsolatedResult large{IsolatedResult::Outcome::TimedOut, 0};
        if (small.outcome == IsolatedResult::Outcome::Finished) {
            large = timeSlowInput(pattern.make(10 * kSlowBytes));
        }
        std::string ratio = "-";
        bool exceeds = small.outcome != IsolatedResult::Outcome::Finished ||
                       large.outcome != IsolatedResult::Outcome::Finished;
        if (!exceeds) {
            const double growth = large.value / small.value;
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", growth);
            ratio = text;
            exceeds = growth > kGrowthLimit;
        }
        std::printf("slow        %-24s %12s %12s %9s%s\n", pattern.name.c_str(),
                    describe(small).c_str(), describe(large).c_str(), ratio.c_str(),
                    exceeds ? "   <<< EXCEEDS 15" : "");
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
