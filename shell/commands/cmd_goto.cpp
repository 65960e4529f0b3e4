// GOTO label: the batch file goes on after the line ":label" (the first eight letters count,
// without regard to case); a label not there ends the batch file with "Label not found".
#include "shell/commands/command_registry.h"
#include "shell/drive/batch_file.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  auto* batch = call.batches.current();
  if (!batch) return Flow::next;
  const std::string label = labelKey(call.rest);
  const auto position = label.empty() ? std::nullopt : findFrameLabel(*batch, label);
  if (!position) {
    call.refuse(dos_message::kLabelNotFound);
    call.batches.endCurrent();
    return Flow::jumped;
  }
  batch->position = *position;
  return Flow::jumped;
}

}  // namespace

constinit const CommandEntry gotoCommand{
    .name = "GOTO",
    .help = "Goes on at a label of the batch file.\r\n\r\nGOTO label\r\n",
    .run = run,
};

}  // namespace talvero::shell
