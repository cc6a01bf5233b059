#pragma once

#include <functional>
#include <vector>

namespace quippa::bench {

// Seconds that one call of `work` takes, by the monotonic clock.
double secondsFor(const std::function<void()>& work);

struct Summary {
    double best = 0;
    double median = 0;
};

Summary summarize(std::vector<double> samples);

// Seconds per call of a short `work`: calls it in batches long enough for the clock
// (at least `batchSeconds` each) and keeps the fastest of `batches` batches, so that
// another process taking the core for a moment does not count.
double secondsPerCall(const std::function<void()>& work, double batchSeconds, int batches);

}  // namespace quippa::bench
