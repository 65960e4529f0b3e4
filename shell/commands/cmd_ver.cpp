// VER: the shell's version.
#include "shell/commands/command_registry.h"
#include "shell/commands/prompt.h"

namespace talvero::shell {

// Text after the name is not looked at: under the default Reading::text, "VER abc" shows the
// version and is not refused.
constinit const CommandEntry verCommand{
    .name = "VER",
    .help = "Shows the shell's version.\r\n\r\nVER\r\n",
    .run =
        [](CommandContext& call) {
          call.io.out.write("\r\n" + versionText() + "\r\n\r\n");
          return Flow::next;
        },
};

}  // namespace talvero::shell
