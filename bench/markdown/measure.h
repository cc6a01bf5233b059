#pragma once

#include <functional>
#include <vector>

namespace quippa::bench {

// CPU seconds that one call of `work` takes on the calling thread. CPU time, not wall time:
// the machines running this are shared, and time spent waiting for a core is not the
// engine's.
double secondsFor(const std::function<void()>& work);

// Of a set of timings: the smallest and the median.
struct Summary {
    double best = 0;
    double median = 0;
};

Summary summarize(std::vector<double> samples);

// Seconds per call of a short `work`: calls it in batches long enough for the clock
// (at least `batchSeconds` each) and keeps the fastest of `batches` batches, so that
// another process taking the core for a moment does not count.
double secondsPerCall(const std::function<void()>& work, double batchSeconds, int batches);

// The same for several works that take turns batch by batch, so that a slow phase of the
// machine hits all of them alike; one result per work, in order.
std::vector<double> secondsPerCallInTurns(const std::vector<std::function<void()>>& works,
                                          double batchSeconds, int rounds);

}  // namespace quippa::bench
