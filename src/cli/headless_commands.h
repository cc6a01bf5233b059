#pragma once

#include <optional>

namespace quippa {

// Runs `quippa NAME ...` for a command that needs no display (argv[1] is
// NAME). Returns the exit status, or nothing when argv[1] names no such command.
std::optional<int> runHeadlessCommand(int argc, char** argv);

}  // namespace quippa
