// RD and RMDIR path: removes an empty folder of the drive (never the current one or the root).
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  std::string_view path = call.arguments.words[0];
  while (path.size() > 1 && path.back() == '\\') path.remove_suffix(1);
  // The folder as named: a link to a folder of the drive is not followed to its target.
  const auto where = call.drive.place(path);
  const auto name = where && !where->name.empty() ? call.drive.hostName(*where, where->name)
                                                  : std::nullopt;
  if (!name || call.drive.removeFolder(*where, *name) != 0) {
    call.refuse(dos_message::kCannotRemoveFolder);
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry rdCommand{
    .name = "RD",
    .aliases = "RMDIR",
    .help = "Removes an empty folder.\r\n\r\nRD [path]name    RMDIR [path]name\r\n",
    .run = run,
    .reading = Reading::words,
    .fewest = 1,
    .most = 1,
};

}  // namespace talvero::shell
