// MD and MKDIR path: makes a folder on the drive.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

// Resolves the one word and makes the folder; a bad place, a name without a host form, a device
// name and a failed makeFolder all get the same message.
Flow run(CommandContext& call) {
  const auto where = call.drive.place(call.arguments.words[0]);
  const auto name = where ? call.drive.hostName(*where, where->name) : std::nullopt;
  // name is set only when where is, so its test must come first.
  if (!name || deviceOf(where->name) != Device::none || call.drive.makeFolder(*where, *name) != 0) {
    call.refuse(dos_message::kCannotMakeFolder);
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry mdCommand{
    .name = "MD",
    .aliases = "MKDIR",
    .help = "Makes a folder.\r\n\r\nMD [path]name    MKDIR [path]name\r\n",
    .run = run,
    .reading = Reading::words,
    .fewest = 1,
    .most = 1,
};

}  // namespace talvero::shell
