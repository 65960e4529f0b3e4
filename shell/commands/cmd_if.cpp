// IF [NOT] EXIST name command, IF [NOT] text==text command, IF [NOT] ERRORLEVEL n command.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

// A file (wildcards allowed) of the drive, or NUL in an existing folder (the DOS way to ask for a
// folder).
bool exists(DosDrive& drive, std::string_view name) {
  const auto where = drive.place(name);
  if (!where || where->name.empty()) return false;
  if (deviceOf(where->name) != Device::none) return true;
  if (hasWildcard(where->name)) {
    const auto pattern = cutDosName(where->name, true);
    if (!pattern) return false;
    for (const auto& entry : drive.entries(*where, *pattern)) {
      if (!entry.folder) return true;
    }
    return false;
  }
  return drive.openForReading(name).kind == DosDrive::ReadSource::file;
}

Flow run(CommandContext& call) {
  const IfTest test = parseIf(call.rest);
  bool holds = false;
  switch (test.kind) {
    case IfTest::syntaxError: call.refuse(dos_message::kSyntaxError); return Flow::next;
    case IfTest::exist: holds = exists(call.drive, test.left); break;
    case IfTest::equal: holds = test.left == test.right; break;
    case IfTest::errorLevel: holds = call.state.errorLevel >= test.level; break;
  }
  if (holds == test.negated) return Flow::next;
  return call.shell.runCommand(test.command, call.io);
}

}  // namespace

constinit const CommandEntry ifCommand{
    .name = "IF",
    .help = "Runs a command when a condition holds.\r\n\r\nIF [NOT] EXIST name command\r\n"
            "IF [NOT] text1==text2 command\r\nIF [NOT] ERRORLEVEL number command\r\n",
    .run = run,
};

}  // namespace talvero::shell
