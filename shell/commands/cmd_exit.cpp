// EXIT: ends the shell, also from a batch file.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

constinit const CommandEntry exitCommand{
    .name = "EXIT",
    .help = "Ends the shell.\r\n\r\nEXIT\r\n",
    .run = [](CommandContext&) { return Flow::exit; },
};

}  // namespace talvero::shell
