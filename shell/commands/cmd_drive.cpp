// C: selects the one drive; any other drive letter is none.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runDrive(Interpreter& shell, const Invocation& call) {
  if (call.name[0] != 'C' && call.name[0] != 'c') {
    shell.message("Invalid drive specification\r\n");
    shell.fail();
  }
  return Flow::next;
}

}  // namespace talvero::shell
