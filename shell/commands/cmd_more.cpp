// MORE: shows its input a screenful at a time ("-- More --" waits for a key).
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  constexpr int kScreenLines = 24;
  if (call.io.in.isTerminal()) return Flow::next;  // nothing piped in: nothing to show
  int lines = 0;
  while (auto line = call.io.in.readLine()) {
    if (call.host.takeInterrupt()) return Flow::interrupted;
    call.io.out.write(*line + "\r\n");
    if (!call.io.out.isTerminal() || ++lines < kScreenLines) continue;
    lines = 0;
    call.io.out.write("-- More --");
    call.io.out.finish();
    const bool key = call.host.waitForKey();
    call.io.out.write("\r\n");
    if (!key) return Flow::interrupted;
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
