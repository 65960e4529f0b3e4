// ECHO [ON | OFF | text]: the one separator after ECHO goes, the text keeps its leading blanks.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  const EchoAction action = echoAction(call.rest);
  switch (action.kind) {
    case EchoAction::showState:
      call.io.out.write(call.state.echo ? "ECHO is on\r\n" : "ECHO is off\r\n");
      break;
    case EchoAction::turnOn: call.state.echo = true; break;
    case EchoAction::turnOff: call.state.echo = false; break;
    case EchoAction::print: call.io.out.write(action.text + "\r\n"); break;
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry echoCommand{
    .name = "ECHO",
    .help = "Shows a message, or turns the showing of batch lines on or off.\r\n\r\n"
            "ECHO [ON | OFF]\r\nECHO message\r\nECHO.        an empty line\r\n",
    .run = run,
};

}  // namespace talvero::shell
