#pragma once

namespace quippa {

// `quippa templates`: prints the current template list, one line per template.
int runTemplatesCommand(int argc, char** argv);

}  // namespace quippa
