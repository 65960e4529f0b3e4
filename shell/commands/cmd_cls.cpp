// CLS: clears the screen.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runCls(Interpreter& shell, const Invocation& call) {
  // Only a terminal is cleared through the host; other output receives the ANSI erase sequence as
  // bytes.
  if (call.io.out.isTerminal()) {
    shell.host().clearScreen();
    shell.clearedScreen();
  } else {
    call.io.out.write("\x1b[2J");
  }
  return Flow::next;
}

}  // namespace talvero::shell
