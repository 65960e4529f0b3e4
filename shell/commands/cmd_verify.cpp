// VERIFY [ON | OFF]: a setting DOS keeps that changes nothing here.
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

constinit const CommandEntry verifyCommand{
    .name = "VERIFY",
    .help = "Shows or sets VERIFY (kept, changes nothing here).\r\n\r\nVERIFY [ON | OFF]\r\n",
    .run = [](CommandContext& call) { return onOffSetting(call, "VERIFY", call.state.verify); },
};

}  // namespace talvero::shell
