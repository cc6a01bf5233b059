#pragma once

namespace quippa {

// `quippa --check-update`: prints "newer VERSION" or "up to date VERSION" and
// returns 0, or prints why it could not check and returns 1.
int runUpdateCheckCommand(int argc, char** argv);

}  // namespace quippa
