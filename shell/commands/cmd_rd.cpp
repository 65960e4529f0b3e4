// RD and RMDIR path: removes an empty folder of the drive (never the current one or the root).
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runRd(Interpreter& shell, const Invocation& call) {
  const std::optional<Arguments> given = argumentsNeeded(shell, call, "");
  if (!given) return Flow::next;
  std::string_view path = given->words[0];
  while (path.size() > 1 && path.back() == '\\') path.remove_suffix(1);
  // The folder as named: a link to a folder of the drive is not followed to its target.
  const auto where = shell.drive().place(path);
  const auto name = where && !where->name.empty() ? shell.drive().hostName(*where, where->name)
                                                  : std::nullopt;
  const bool removed = name && shell.drive().removeFolder(*where, *name) == 0;
  if (!removed) {
    shell.message("Invalid path, not directory,\r\nor directory not empty\r\n");
    shell.fail();
  }
  return Flow::next;
}

}  // namespace talvero::shell
