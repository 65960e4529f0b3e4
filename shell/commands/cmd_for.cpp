// FOR %V IN (set) DO command: runs the command once for each item of the set, %V replaced by it;
// an item with wildcards stands for the files it matches.
#include "shell/commands/commands.h"

namespace talvero::shell {

namespace {

std::vector<std::string> itemsOf(Interpreter& shell, const std::vector<std::string>& set) {
  std::vector<std::string> items;
  for (const std::string& item : set) {
    if (!hasWildcard(item)) {
      items.push_back(item);
      continue;
    }
    const auto where = shell.drive().place(item);
    if (!where) continue;
    const auto pattern = cutDosName(where->name, true);
    if (!pattern) continue;
    // The names alone, without the path, as DOS gives them.
    for (const auto& entry : shell.drive().entries(*where, *pattern)) {
      if (!entry.folder) items.push_back(entry.name);
    }
  }
  return items;
}

}  // namespace

Flow runFor(Interpreter& shell, const Invocation& call) {
  if (shell.inFor()) {
    shell.message("FOR cannot be nested\r\n");
    shell.fail();
    return Flow::next;
  }
  const ForLoop loop = parseFor(call.rest);
  if (!loop.valid) {
    shell.message("Syntax error\r\n");
    shell.fail();
    return Flow::next;
  }
  shell.setInFor(true);
  Flow flow = Flow::next;
  for (const std::string& item : itemsOf(shell, loop.set)) {
    flow = shell.runCommand(substituteFor(loop.command, loop.variable, item), call.io);
    if (flow != Flow::next) break;
  }
  shell.setInFor(false);
  return flow;
}

}  // namespace talvero::shell
