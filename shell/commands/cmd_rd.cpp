// RD and RMDIR path: removes an empty folder of the drive (never the current one or the root).
#include <system_error>

#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runRd(Interpreter& shell, const Invocation& call) {
  namespace fs = std::filesystem;
  const std::optional<Arguments> given = argumentsNeeded(shell, call, "");
  if (!given) return Flow::next;
  const Arguments& arguments = *given;
  const auto folder = shell.drive().folderOf(arguments.words[0]);
  std::error_code error;
  const fs::path current = fs::canonical(shell.drive().hostFolder(), error);
  bool removed = false;
  if (folder && *folder != shell.drive().root() && *folder != current &&
      !current.string().starts_with(folder->string() + "/")) {
    // The folder as named (a link to a folder of the drive is not followed to its target).
    const auto where = shell.drive().place(arguments.words[0]);
    const auto named = where ? shell.drive().hostName(where->folder, where->name) : std::nullopt;
    if (named && !fs::is_symlink(*named, error) && fs::is_empty(*named, error)) {
      removed = fs::remove(*named, error);
    }
  }
  if (!removed) {
    shell.message("Invalid path, not directory,\r\nor directory not empty\r\n");
    shell.fail();
  }
  return Flow::next;
}

}  // namespace talvero::shell
