// DATE [date]: shows the date and sets it; an empty answer keeps it. It sets the same clock offset
// the menu program's F1 and F2 set, so the whole system keeps one clock.
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"
#include "shell/commands/dos_clock.h"

namespace talvero::shell {

constinit const CommandEntry dateCommand{
    .name = "DATE",
    .help = "Shows or sets the date.\r\n\r\nDATE [mm-dd-yy]\r\n",
    .run =
        [](CommandContext& call) {
          return setClock(call, "Current date is " + dosDateText(call.host.clockMs()),
                          "Enter new date (mm-dd-yy): ", dos_message::kInvalidDate, applyDosDate);
        },
};

}  // namespace talvero::shell
