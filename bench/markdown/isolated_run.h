#pragma once

#include <functional>

namespace quippa::bench {

struct IsolatedResult {
    enum class Outcome { Finished, TimedOut, Crashed };
    Outcome outcome = Outcome::Crashed;
    double value = 0;
};

// Runs `measure` in a child process and returns the number it produced. A child that does
// not finish within `timeoutSeconds` is killed. Keeps a pathological input from hanging or
// ending the whole benchmark run.
IsolatedResult runIsolated(const std::function<double()>& measure, double timeoutSeconds);

}  // namespace quippa::bench
