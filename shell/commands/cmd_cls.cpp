// CLS: clears the screen.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

// Clears a terminal through the host and tells the shell; redirected output gets the ANSI
// erase-screen sequence as bytes instead, leaving the screen alone.
Flow run(CommandContext& call) {
  if (call.io.out.isTerminal()) {
    call.host.clearScreen();
    call.shell.clearedScreen();
  } else {
    call.io.out.write("\x1b[2J");
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry clsCommand{
    .name = "CLS",
    .help = "Clears the screen.\r\n\r\nCLS\r\n",
    .run = run,
};

}  // namespace talvero::shell
