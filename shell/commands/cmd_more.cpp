// MORE: shows its input a screenful at a time ("-- More --" waits for a key).
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runMore(Interpreter& shell, const Invocation& call) {
  constexpr int kScreenLines = 24;
  if (call.io.in.isTerminal()) return Flow::next;  // nothing piped in: nothing to show
  int lines = 0;
  while (auto line = call.io.in.readLine()) {
    if (shell.host().takeInterrupt()) return Flow::interrupted;
    call.io.out.write(*line + "\r\n");
    if (!call.io.out.isTerminal() || ++lines < kScreenLines) continue;
    lines = 0;
    call.io.out.write("-- More --");
    call.io.out.finish();
    const bool key = shell.host().waitForKey();
    call.io.out.write("\r\n");
    if (!key) return Flow::interrupted;
  }
  return Flow::next;
}

}  // namespace talvero::shell
