// PATH [folders]: shows or sets the folders searched for batch files (DOS paths on the drive,
// separated by ";"); "PATH ;" clears it.
#include "shell/commands/command_registry.h"
#include "shell/language/dos_name.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  std::string_view text = trimBlanks(call.rest);
  if (!text.empty() && text.front() == '=') text = trimBlanks(text.substr(1));
  if (text.empty()) {
    const auto path = call.environment.get("PATH");
    call.io.out.write(path ? "PATH=" + *path + "\r\n" : std::string("No Path\r\n"));
    return Flow::next;
  }
  call.setVariable("PATH", text == ";" ? std::string() : upperAscii(text));
  return Flow::next;
}

}  // namespace

constinit const CommandEntry pathCommand{
    .name = "PATH",
    .help = "Shows or sets the folders searched for batch files and programs.\r\n\r\n"
            "PATH [folder[;...]]\r\nPATH ;       no folders\r\n",
    .run = run,
};

}  // namespace talvero::shell
