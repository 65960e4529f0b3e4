// SHIFT: the batch parameters move down by one (%1 becomes %0).
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runShift(Interpreter& shell, const Invocation&) {
  if (auto* batch = shell.batch(); batch && !batch->parameters.empty()) {
    batch->parameters.erase(batch->parameters.begin());
  }
  return Flow::next;
}

}  // namespace talvero::shell
