#include "headless_commands.h"

#include <cstring>

#include "ask_command.h"
#include "models_command.h"
#include "templates_command.h"

namespace quippa {

namespace {

struct HeadlessCommand {
    const char* name;
    int (*run)(int argc, char** argv);  // argv[0] is the command's name
};

// Each entry's run function lives beside the subsystem it drives.
constexpr HeadlessCommand Commands[] = {
    {"ask", runAskCommand},
    {"models", runModelsCommand},
    {"templates", runTemplatesCommand},
};

}  // namespace

std::optional<int> runHeadlessCommand(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    for (const HeadlessCommand& command : Commands) {
        if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
    }
    return std::nullopt;
}

}  // namespace quippa
