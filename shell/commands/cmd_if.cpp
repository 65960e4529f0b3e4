// IF [NOT] EXIST name command, IF [NOT] text==text command, IF [NOT] ERRORLEVEL n command.
#include "shell/commands/commands.h"

namespace talvero::shell {

namespace {

// A file (wildcards allowed) of the drive, or NUL in an existing folder (the DOS way to ask for a
// folder).
bool exists(Interpreter& shell, std::string_view name) {
  const auto where = shell.drive().place(name);
  if (!where || where->name.empty()) return false;
  if (deviceOf(where->name) != Device::none) return true;
  if (hasWildcard(where->name)) {
    const auto pattern = cutDosName(where->name, true);
    if (!pattern) return false;
    for (const auto& entry : shell.drive().entries(*where, *pattern)) {
      if (!entry.folder) return true;
    }
    return false;
  }
  return shell.drive().openForReading(name).kind == DosDrive::ReadSource::file;
}

}  // namespace

Flow runIf(Interpreter& shell, const Invocation& call) {
  const IfTest test = parseIf(call.rest);
  bool holds = false;
  switch (test.kind) {
    case IfTest::syntaxError:
      shell.message("Syntax error\r\n");
      shell.fail();
      return Flow::next;
    case IfTest::exist: holds = exists(shell, test.left); break;
    case IfTest::equal: holds = test.left == test.right; break;
    case IfTest::errorLevel: holds = shell.errorLevel() >= test.level; break;
  }
  if (holds == test.negated) return Flow::next;
  return shell.runCommand(test.command, call.io);
}

}  // namespace talvero::shell
