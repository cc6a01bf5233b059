#pragma once

#include <functional>
#include <vector>

namespace quippa::bench {

struct IsolatedResult {
    enum class Outcome { Finished, TimedOut, Crashed };
    Outcome outcome = Outcome::Crashed;
    std::vector<double> values;
    double peakMegabytes = 0;  // the child's largest resident size
};

// Runs `measure` in a child process and returns the `count` numbers it produced. A child
// that uses more than `timeoutSeconds` of CPU time (or ten times that on the wall clock)
// is stopped; one that needs more than 8 GiB of
// address space fails. Keeps a pathological input from
// hanging or ending the whole benchmark run.
IsolatedResult runIsolated(const std::function<std::vector<double>()>& measure, std::size_t count,
                           double timeoutSeconds);

}  // namespace quippa::bench
