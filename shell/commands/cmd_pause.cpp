// PAUSE: waits for a key.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runPause(Interpreter& shell, const Invocation& call) {
  call.io.out.write("Press any key to continue . . .");
  call.io.out.finish();
  if (call.io.in.isTerminal()) {
    const bool key = shell.host().waitForKey();
    call.io.out.write("\r\n");
    return key ? Flow::next : Flow::interrupted;
  }
  // Input that is not a terminal gives up one character as the key; the result is ignored, so at
  // the end of that input PAUSE just goes on.
  call.io.in.readKey();
  call.io.out.write("\r\n");
  return Flow::next;
}

}  // namespace talvero::shell
