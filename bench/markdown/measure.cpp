/*
 * Times work by the calling thread's CPU clock and reduces timings. summarize gives the fastest
 * and the median of a set. secondsPerCallInTurns times one trial call per work to size that work's
 * batch, then runs the works round by round, keeping each one's fastest time per call.
 */
#include "measure.h"

#include <algorithm>
#include <ctime>

namespace quippa::bench {

namespace {

double threadCpuSeconds() {
    timespec now{};
    // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU time, so work done on other threads is
    // not measured.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

double secondsFor(const std::function<void()>& work) {
    const double start = threadCpuSeconds();
    work();
    return threadCpuSeconds() - start;
}

Summary summarize(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    // Sorting first puts the smallest at front(); an empty set gives both figures as 0.
    if (samples.empty()) return {};
    const std::size_t middle = samples.size() / 2;
    const double median =
        samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return {samples.front(), median};
}

double secondsPerCall(const std::function<void()>& work, double batchSeconds, int batches) {
    return secondsPerCallInTurns({work}, batchSeconds, batches).front();
}

std::vector<double> secondsPerCallInTurns(const std::vector<std::function<void()>>& works,
                                          double batchSeconds, int rounds) {
    std::vector<long> callsPerBatch;
    std::vector<double> best;
    for (const auto& work : works) {
        const double single = secondsFor(work);
        long calls = 1;
        while (single * static_cast<double>(calls) < batchSeconds) calls *= 2;
        callsPerBatch.push_back(calls);
        // The trial call's own time seeds the best, so it stands if no batch is faster per call.
        best.push_back(single);
    }
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t index = 0; index < works.size(); ++index) {
            const double seconds = secondsFor([&] {
                for (long call = 0; call < callsPerBatch[index]; ++call) works[index]();
            });
            best[index] =
                std::min(best[index], seconds / static_cast<double>(callsPerBatch[index]));
        }
    }
    return best;
}

}  // namespace quippa::bench
