// COMMAND [path] [device] [/E:nnnnn] [/P] [/C line | /K line]: a second command interpreter. /C
// runs the line and ends; /K runs it and goes on reading lines until EXIT; without either it
// reads lines until EXIT. The line is everything after /C or /K; where COMMAND.COM lives, the
// device, the environment's size, /P and /Y change nothing here.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  const std::string_view text = call.rest;
  for (std::size_t i = 0; i < text.size();) {
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    if (text[i] != '/') {  // a folder or a device
      while (i < text.size() && !isBlank(text[i]) && text[i] != '/') ++i;
      continue;
    }
    const char letter = i + 1 < text.size() ? upperAscii(text.substr(i + 1, 1))[0] : '\0';
    if (letter == 'C' || letter == 'K') {
      return call.shell.runSecondShell(trimBlanks(text.substr(i + 2)), letter == 'K', call.io);
    }
    if (letter != 'E' && letter != 'P' && letter != 'Y') {
      call.refuse(dos_message::withName(dos_message::kInvalidSwitch, text.substr(i, 2)));
      return Flow::next;
    }
    for (i += 2; i < text.size() && !isBlank(text[i]) && text[i] != '/';) ++i;  // /E:nnnnn
  }
  return call.shell.runSecondShell({}, true, call.io);
}

}  // namespace

constinit const CommandEntry commandCommand{
    .name = "COMMAND",
    .help = "Starts a second command interpreter.\r\n\r\n"
            "COMMAND [/C line | /K line]\r\n\r\n"
            "  /C line  runs the line, then ends: the first goes on\r\n"
            "  /K line  runs the line, then reads lines until EXIT\r\n\r\n"
            "Without /C or /K it reads lines until EXIT. Its batch files and ECHO are its\r\n"
            "own, and its output goes where the COMMAND line's goes.\r\n",
    .run = run,
};

}  // namespace talvero::shell
