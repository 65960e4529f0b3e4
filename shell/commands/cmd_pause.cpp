// PAUSE: waits for a key.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

// Finishes the prompt's output before it waits. On a terminal, no key means interrupted; from
// other input one key is read and its result ignored, so the flow goes on regardless.
Flow run(CommandContext& call) {
  call.io.out.write(dos_message::kPressAnyKey);
  call.io.out.finish();
  if (call.io.in.isTerminal()) {
    const bool key = call.host.waitForKey();
    call.io.out.write("\r\n");
    return key ? Flow::next : Flow::interrupted;
  }
  call.io.in.readKey();
  call.io.out.write("\r\n");
  return Flow::next;
}

}  // namespace

constinit const CommandEntry pauseCommand{
    .name = "PAUSE",
    .help = "Waits for a key.\r\n\r\nPAUSE\r\n",
    .run = run,
};

}  // namespace talvero::shell
