// SHIFT: the batch parameters move down by one (%1 becomes %0).
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  if (auto* batch = call.batches.current(); batch && !batch->parameters.empty()) {
    batch->parameters.erase(batch->parameters.begin());
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry shiftCommand{
    .name = "SHIFT",
    .help = "Moves the batch file's parameters one place down (%1 becomes %0).\r\n\r\nSHIFT\r\n",
    .run = run,
};

}  // namespace talvero::shell
