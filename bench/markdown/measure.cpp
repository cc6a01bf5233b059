#include "measure.h"

#include <algorithm>
#include <chrono>

namespace quippa::bench {

double secondsFor(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

Summary summarize(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return {};
    const std::size_t middle = samples.size() / 2;
    const double median =
        samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return {samples.front(), median};
}

double secondsPerCall(const std::function<void()>& work, double batchSeconds, int batches) {
    long callsPerBatch = 1;
    double single = secondsFor(work);
    while (single * static_cast<double>(callsPerBatch) < batchSeconds) callsPerBatch *= 2;
    double best = single;
    for (int batch = 0; batch < batches; ++batch) {
        const double seconds = secondsFor([&] {
            for (long call = 0; call < callsPerBatch; ++call) work();
        });
        best = std::min(best, seconds / static_cast<double>(callsPerBatch));
    }
    return best;
}

}  // namespace quippa::bench
