/*
 * Reads Linux /proc files for the benchmarks. The stat line gives a process's parent and CPU
 * ticks, status and smaps_rollup give its memory, and cmdline tells web engine helpers apart. A
 * process that is gone leaves an empty read, so its figures come out as 0.
 */
#include "process_stats.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace quippa::bench {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The fields of /proc/PID/stat after the command name, which may hold spaces.
std::vector<std::string> statFields(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name sits in parentheses and may itself hold spaces or ')', so the last ')'
    // marks its end; the fields start two characters later, past the space.
    const std::size_t close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream rest(stat.substr(close + 2));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;  // [0] is the state, [1] the parent, [11] utime, [12] stime
}

// A "Name:   value kB" line of a /proc file, in MB.
double kilobytesField(const std::string& path, const std::string& name) {
    std::istringstream lines(readFile(path));
    for (std::string line; std::getline(lines, line);) {
        // rfind(name, 0) matches only at the start of a line. atof skips the spaces after the name
        // and stops at " kB", so "VmRSS:   2048 kB" gives 2.0.
        if (line.rfind(name, 0) == 0) return std::atof(line.c_str() + name.size()) / 1024.0;
    }
    return 0;
}

}  // namespace

std::vector<pid_t> descendantsOf(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            // Entries that are not numbers, such as "self", give 0 from atoi and are skipped.
            if (pid <= 0) continue;
            const std::vector<std::string> fields = statFields(pid);
            // Each process is filed under its parent once; the walk below then follows parents to
            // children from root, depth first.
            if (fields.size() > 1) children.emplace(std::atoi(fields[1].c_str()), pid);
        }
        closedir(proc);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto child = first; child != last; ++child) {
            found.push_back(child->second);
            pending.push_back(child->second);
        }
    }
    return found;
}

bool isWebEngineProcess(pid_t pid) {
    const std::string commandLine = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    return commandLine.find("QtWebEngineProcess") != std::string::npos;
}

double cpuMilliseconds(pid_t pid) {
    const std::vector<std::string> fields = statFields(pid);
    if (fields.size() < 13) return 0;
    const double ticks = std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
    // utime plus stime are in clock ticks: at 100 ticks per second, 250 ticks are 2500 ms.
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double residentMegabytes(pid_t pid) {
    return kilobytesField("/proc/" + std::to_string(pid) + "/status", "VmRSS:");
}

double proportionalMegabytes(pid_t pid) {
    return kilobytesField("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss:");
}

}  // namespace quippa::bench
