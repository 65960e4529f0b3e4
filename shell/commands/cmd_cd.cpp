// CD and CHDIR [path]: changes the current folder, or shows it.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  switch (call.drive.changeFolder(call.rest)) {
    case DosDrive::Change::done: break;
    case DosDrive::Change::showFolder: call.io.out.write(call.drive.displayPath() + "\r\n"); break;
    case DosDrive::Change::invalidDirectory: call.refuse(dos_message::kInvalidDirectory); break;
    case DosDrive::Change::invalidDrive: call.refuse(dos_message::kInvalidDrive); break;
  }
  return Flow::next;
}

}  // namespace

constinit const CommandEntry cdCommand{
    .name = "CD",
    .aliases = "CHDIR",
    .help = "Shows or changes the current folder.\r\n\r\nCD [path]    CHDIR [path]\r\n"
            "CD ..        the folder above\r\n",
    .run = run,
};

}  // namespace talvero::shell
