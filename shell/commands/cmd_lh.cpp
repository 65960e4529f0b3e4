// LH and LOADHIGH command: run the command (there is no upper memory to load it into).
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runLoadHigh(Interpreter& shell, const Invocation& call) {
  return shell.runCommand(call.rest, call.io);
}

}  // namespace talvero::shell
