// BREAK [ON | OFF]: a setting DOS keeps that changes nothing here.
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

constinit const CommandEntry breakCommand{
    .name = "BREAK",
    .help = "Shows or sets BREAK (kept, changes nothing here).\r\n\r\nBREAK [ON | OFF]\r\n",
    .run = [](CommandContext& call) { return onOffSetting(call, "BREAK", call.state.breakOn); },
};

}  // namespace talvero::shell
