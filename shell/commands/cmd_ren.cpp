// REN and RENAME name newname: renames files of a folder (wildcards allowed, as "*.BAK").
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runRen(Interpreter& shell, const Invocation& call) {
  const Arguments arguments = readArguments(call.rest, "");
  if (refuseBadSwitch(shell, arguments)) return Flow::next;
  if (arguments.words.size() != 2) {
    shell.message(arguments.words.size() < 2 ? "Required parameter missing\r\n"
                                              : "Too many parameters\r\n");
    shell.fail();
    return Flow::next;
  }
  const auto where = shell.drive().place(arguments.words[0]);
  const auto pattern = where ? cutDosName(where->name, true) : std::nullopt;
  const auto target = cutDosName(arguments.words[1], true);
  // The new name must be a bare name: the files stay in the folder of the first argument.
  if (arguments.words[1].find_first_of("\\:") != std::string::npos) {
    shell.message("Invalid parameter\r\n");
    shell.fail();
    return Flow::next;
  }
  bool any = false;
  // A missing pattern or target counts as a clash, so the loop, which dereferences where, pattern
  // and target, is skipped.
  bool clash = !pattern || !target;
  if (!clash) {
    for (const auto& entry : shell.drive().entries(*where, *pattern)) {
      const std::string name = applyPattern(entry.name, *target);
      const auto newName = cutDosName(name);
      // An entry may keep its own name, but a name that another file or folder has is refused; the
      // loop still goes on with the other matches.
      if (!newName || (*newName != entry.name && !shell.drive().entries(*where, *newName).empty())) {
        clash = true;
        continue;
      }
      // The host's form of the typed code page 437 name, as COPY and MD make it.
      const std::string hostName = shell.drive().hostText(*newName);
      if (hostName == entry.hostName) {
        any = true;
        continue;
      }
      if (shell.drive().renameEntry(*where, entry.hostName, hostName) != 0) {
        clash = true;
      } else {
        any = true;
      }
    }
  }
  // Renames already done stay done: when one of three matches clashes, the other two can be
  // renamed and the command still fails. No match at all leaves any false and gets the same
  // message.
  if (!any || clash) {
    shell.message("Duplicate file name or file not found\r\n");
    shell.fail();
  }
  return Flow::next;
}

}  // namespace talvero::shell
