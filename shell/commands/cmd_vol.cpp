// VOL: the drive's label, which it has not.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

constinit const CommandEntry volCommand{
    .name = "VOL",
    .help = "Shows the drive's label.\r\n\r\nVOL\r\n",
    .run =
        [](CommandContext& call) {
          call.io.out.write("\r\n Volume in drive C has no label\r\n");
          return Flow::next;
        },
};

}  // namespace talvero::shell
