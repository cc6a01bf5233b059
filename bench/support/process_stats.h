#pragma once

#include <sys/types.h>

#include <vector>

namespace quippa::bench {

// What /proc tells of processes: the benchmarks' CPU and memory figures.

// The processes started by `root`, their children and so on (not root itself).
std::vector<pid_t> descendantsOf(pid_t root);
// Whether the process is one of Qt WebEngine's helper processes.
bool isWebEngineProcess(pid_t pid);
// CPU time, user and system, in milliseconds; 0 when the process is gone.
double cpuMilliseconds(pid_t pid);
// Resident set and proportional set size, in MB; 0 when the process is gone.
double residentMegabytes(pid_t pid);
double proportionalMegabytes(pid_t pid);

}  // namespace quippa::bench
