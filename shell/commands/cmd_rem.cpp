// REM [text]: does nothing.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runRem(Interpreter&, const Invocation&) { return Flow::next; }

}  // namespace talvero::shell
