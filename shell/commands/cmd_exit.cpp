// EXIT: ends the shell, also from a batch file.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runExit(Interpreter&, const Invocation&) { return Flow::exit; }

}  // namespace talvero::shell
