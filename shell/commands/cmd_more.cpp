// MORE: shows its input a screenful at a time ("-- More --" waits for a key).
#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  if (call.io.in.isTerminal()) return Flow::next;  // nothing piped in: nothing to show
  Pager pager(call);
  while (auto line = call.io.in.readLine()) {
    if (call.host.takeInterrupt()) return Flow::interrupted;
    if (!pager.line(*line)) return Flow::interrupted;
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry moreCommand{
    .name = "MORE",
    .help = "Shows its input a screenful at a time.\r\n\r\ncommand | MORE\r\nMORE < name\r\n",
    .run = run,
};

}  // namespace talvero::shell
