// GOTO label: the batch file goes on after the line ":label" (the first eight letters count,
// without regard to case); a label not there ends the batch file with "Label not found".
#include "shell/commands/commands.h"
#include "shell/drive/batch_file.h"

namespace talvero::shell {

Flow runGoto(Interpreter& shell, const Invocation& call) {
  auto* batch = shell.batch();
  if (!batch) return Flow::next;
  const std::string label = labelKey(call.rest);
  const auto position = label.empty() ? std::nullopt : shell.findLabelInBatch(label);
  if (!position) {
    shell.message("Label not found\r\n");
    shell.fail();
    shell.endBatch();
    return Flow::jumped;
  }
  batch->position = *position;
  return Flow::jumped;
}

}  // namespace talvero::shell
