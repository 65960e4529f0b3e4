// MD and MKDIR path: makes a folder on the drive.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runMd(Interpreter& shell, const Invocation& call) {
  const std::optional<Arguments> given = argumentsNeeded(shell, call, "");
  if (!given) return Flow::next;
  const Arguments& arguments = *given;
  const auto where = shell.drive().place(arguments.words[0]);
  const auto name = where ? shell.drive().hostName(*where, where->name) : std::nullopt;
  // The tests run left to right: a name exists only when the place was found, so where can be
  // dereferenced, and makeFolder comes last, once a device name such as NUL is ruled out.
  if (!name || deviceOf(where->name) != Device::none || shell.drive().makeFolder(*where, *name) != 0) {
    shell.message("Unable to create directory\r\n");
    shell.fail();
  }
  return Flow::next;
}

}  // namespace talvero::shell
