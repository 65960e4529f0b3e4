// TIME [time]: shows the time and sets it; an empty answer keeps it (the clock DATE sets).
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"
#include "shell/commands/dos_clock.h"

namespace talvero::shell {

constinit const CommandEntry timeCommand{
    .name = "TIME",
    .help = "Shows or sets the time.\r\n\r\nTIME [hh:mm[:ss[.hh]]][a | p]\r\n",
    .run =
        [](CommandContext& call) {
          return setClock(call, "Current time is " + dosTimeText12(call.host.clockMs()),
                          "Enter new time: ", dos_message::kInvalidTime, applyDosTime);
        },
};

}  // namespace talvero::shell
