// ECHO [ON | OFF | text]: the one separator after ECHO goes, the text keeps its leading blanks.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runEcho(Interpreter& shell, const Invocation& call) {
  const EchoAction action = echoAction(call.rest);
  switch (action.kind) {
    case EchoAction::showState:
      call.io.out.write(shell.echoOn() ? "ECHO is on\r\n" : "ECHO is off\r\n");
      break;
    case EchoAction::turnOn: shell.setEcho(true); break;
    case EchoAction::turnOff: shell.setEcho(false); break;
    case EchoAction::print: call.io.out.write(action.text + "\r\n"); break;
  }
  return Flow::next;
}

}  // namespace talvero::shell
