// FOR %V IN (set) DO command: runs the command once for each item of the set, %V replaced by it;
// an item with wildcards stands for the files it matches.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

std::vector<std::string> itemsOf(DosDrive& drive, const std::vector<std::string>& set) {
  std::vector<std::string> items;
  for (const std::string& item : set) {
    if (!hasWildcard(item)) {
      items.push_back(item);
      continue;
    }
    const auto where = drive.place(item);
    if (!where) continue;
    const auto pattern = cutDosName(where->name, true);
    if (!pattern) continue;
    // The names alone, without the path, as DOS gives them.
    for (const auto& entry : drive.entries(*where, *pattern)) {
      if (!entry.folder) items.push_back(entry.name);
    }
  }
  return items;
}

Flow run(CommandContext& call) {
  if (call.state.inFor) {
    call.refuse(dos_message::kForNested);
    return Flow::next;
  }
  const ForLoop loop = parseFor(call.rest);
  if (!loop.valid) {
    call.refuse(dos_message::kSyntaxError);
    return Flow::next;
  }
  call.state.inFor = true;
  Flow flow = Flow::next;
  for (const std::string& item : itemsOf(call.drive, loop.set)) {
    const std::string command = substituteFor(loop.command, loop.variable, item);
    // With ECHO ON each command shows as it runs.
    if (call.state.echo) call.shell.showCommand(command);
    flow = call.shell.runCommand(command, call.io);
    if (flow != Flow::next) break;
  }
  call.state.inFor = false;
  return flow;
}

}  // namespace

constinit const CommandEntry forCommand{
    .name = "FOR",
    .help = "Runs a command for each item of a set.\r\n\r\nFOR %V IN (set) DO command\r\n\r\n"
            "In a batch file write %%V. A name with wildcards stands for the files it\r\n"
            "matches, without their path.\r\n",
    .run = run,
};

}  // namespace talvero::shell
