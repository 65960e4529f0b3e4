// HELP: the list of the shell's commands, each with the first line of its help, a screenful at a
// time on the terminal.
#include <algorithm>
#include <vector>

#include "shell/commands/command_registry.h"
#include "shell/commands/command_steps.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  std::vector<const CommandEntry*> entries(allCommands().begin(), allCommands().end());
  std::sort(entries.begin(), entries.end(),
            [](const CommandEntry* a, const CommandEntry* b) { return a->name < b->name; });
  std::string out;
  for (const CommandEntry* entry : entries) {
    std::string line(entry->name);
    line.resize(9, ' ');
    out += line + std::string(entry->help.substr(0, entry->help.find("\r\n") + 2));
  }
  out += "\r\nType a command and /? for its help.\r\n";
  Pager pager(call);
  return pager.lines(out) ? Flow::next : Flow::interrupted;
}

}  // namespace

constinit const CommandEntry helpCommand{
    .name = "HELP",
    .help = "Lists the shell's commands.\r\n\r\nHELP\r\ncommand /?   one command's help\r\n",
    .run = run,
};

}  // namespace talvero::shell
