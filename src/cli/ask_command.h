#pragma once

namespace quippa {

// `quippa ask [--whole] [--model NAME|INDEX] [--temperature T] [--base-url URL]
// [--html] [PROMPT | -]`: sends one prompt and prints the answer (argv[0] is "ask").
int runAskCommand(int argc, char** argv);

}  // namespace quippa
