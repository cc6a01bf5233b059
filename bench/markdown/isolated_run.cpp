#include "isolated_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace quippa::bench {
namespace {

constexpr rlim_t kChildMemoryBytes = rlim_t{8} << 30;
// How much longer than its CPU-time limit a child may take on the wall clock.
constexpr double kWallTimePerCpuTime = 10;

}  // namespace

IsolatedResult runIsolated(const std::function<std::vector<double>()>& measure, std::size_t count,
                           double timeoutSeconds) {
    using Outcome = IsolatedResult::Outcome;
    int channel[2];
    if (pipe(channel) != 0) return {};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {};
    }
    if (child == 0) {
        close(channel[0]);
        // An input that makes the engine allocate without bound must fail here rather than
        // take the shared machine's memory.
        const rlimit memory{kChildMemoryBytes, kChildMemoryBytes};
        setrlimit(RLIMIT_AS, &memory);
        // The time limit counts the child's own CPU time: on a shared machine its wall
        // time also counts the time other processes hold the cores.
        const auto cpuSeconds = static_cast<rlim_t>(timeoutSeconds) + 1;
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        std::vector<double> values = measure();
        values.resize(count);
        const auto bytes = static_cast<ssize_t>(count * sizeof(double));
        _exit(write(channel[1], values.data(), count * sizeof(double)) == bytes ? 0 : 1);
    }
    close(channel[1]);
    IsolatedResult result;
    pollfd ready{channel[0], POLLIN, 0};
    const int events =
        poll(&ready, 1, static_cast<int>(timeoutSeconds * kWallTimePerCpuTime * 1000));
    if (events == 1) {
        // Readable: either the numbers or the end of the pipe of a child that died. The
        // numbers fit the pipe's buffer, so they arrive in one piece.
        std::vector<double> values(count);
        const auto bytes = static_cast<ssize_t>(count * sizeof(double));
        if (read(channel[0], values.data(), count * sizeof(double)) == bytes) {
            result = {Outcome::Finished, values};
        }
    } else {
        result.outcome = Outcome::TimedOut;
        kill(child, SIGKILL);
    }
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (result.outcome == Outcome::Crashed && WIFSIGNALED(status) &&
        (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        result.outcome = Outcome::TimedOut;
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024;
    return result;
}

}  // namespace quippa::bench
