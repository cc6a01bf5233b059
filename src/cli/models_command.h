#pragma once

namespace quippa {

// `quippa models [--base-url URL]`: prints the ids of the models the service
// offers, one a line (argv[0] is "models").
int runModelsCommand(int argc, char** argv);

}  // namespace quippa
