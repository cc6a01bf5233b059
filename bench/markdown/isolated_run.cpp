#include "isolated_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace quippa::bench {

IsolatedResult runIsolated(const std::function<double()>& measure, double timeoutSeconds) {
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
        const double value = measure();
        const bool written = write(channel[1], &value, sizeof value) == sizeof value;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    IsolatedResult result;
    pollfd ready{channel[0], POLLIN, 0};
    const int events = poll(&ready, 1, static_cast<int>(timeoutSeconds * 1000));
    if (events == 1) {
        // Readable: either the number or the end of the pipe of a child that died.
        double value = 0;
        if (read(channel[0], &value, sizeof value) == sizeof value) {
            result = {Outcome::Finished, value};
        }
    } else {
        result.outcome = Outcome::TimedOut;
        kill(child, SIGKILL);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

}  // namespace quippa::bench
