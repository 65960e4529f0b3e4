// REM [text]: does nothing.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

constinit const CommandEntry remCommand{
    .name = "REM",
    .help = "A remark in a batch file.\r\n\r\nREM [text]\r\n",
    .run = [](CommandContext&) { return Flow::next; },
};

}  // namespace talvero::shell
