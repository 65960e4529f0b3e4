// CD and CHDIR [path]: changes the current folder, or shows it.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runCd(Interpreter& shell, const Invocation& call) {
  switch (shell.drive().changeFolder(call.rest)) {
    case DosDrive::Change::done: break;
    case DosDrive::Change::showFolder: call.io.out.write(shell.drive().displayPath() + "\r\n"); break;
    case DosDrive::Change::invalidDirectory:
      shell.message("Invalid directory\r\n");
      shell.fail();
      break;
    case DosDrive::Change::invalidDrive:
      shell.message("Invalid drive specification\r\n");
      shell.fail();
      break;
  }
  return Flow::next;
}

}  // namespace talvero::shell
