// LH and LOADHIGH command: run the command (there is no upper memory to load it into).
#include "shell/commands/command_registry.h"

namespace talvero::shell {

constinit const CommandEntry lhCommand{
    .name = "LH",
    .aliases = "LOADHIGH",
    .help = "Runs a program (there is no upper memory to load it into).\r\n\r\n"
            "LH program    LOADHIGH program\r\n",
    .run = [](CommandContext& call) { return call.shell.runCommand(call.rest, call.io); },
};

}  // namespace talvero::shell
