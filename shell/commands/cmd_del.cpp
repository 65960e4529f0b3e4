// DEL and ERASE name: removes files of the drive (wildcards allowed); for all the files of a
// folder it asks "Are you sure (Y/N)?" first.
#include "shell/commands/commands.h"

namespace talvero::shell {

namespace {

bool wholeFolder(std::string_view pattern) { return pattern == "*.*" || pattern == "*"; }

// Y or N, with Enter, from the command's input; no (N) at the end of it.
bool confirmed(Interpreter& shell, const Invocation& call) {
  for (;;) {
    shell.message("All files in directory will be deleted!\r\nAre you sure (Y/N)?");
    const auto line = call.io.in.readLine();
    if (!call.io.in.isTerminal()) shell.message(line ? *line + "\r\n" : "\r\n");
    if (!line) return false;
    const std::string_view answer = trimBlanks(*line);
    if (answer == "Y" || answer == "y") return true;
    if (answer == "N" || answer == "n") return false;
  }
}

}  // namespace

Flow runDel(Interpreter& shell, const Invocation& call) {
  const std::optional<Arguments> given = argumentsNeeded(shell, call, "P");
  if (!given) return Flow::next;
  const Arguments& arguments = *given;
  const std::string& name = arguments.words[0];
  auto where = shell.drive().place(name, true);
  std::optional<std::string> pattern;
  if (where && where->name.empty()) {
    pattern = "*.*";  // a folder: all its files
  } else if (where) {
    pattern = cutDosName(where->name, true);
  }
  if (!pattern) {
    shell.message("File not found\r\n");
    shell.fail();
    return Flow::next;
  }
  if (wholeFolder(*pattern) && !confirmed(shell, call)) return Flow::next;
  bool any = false;
  for (const auto& entry : shell.drive().entries(*where, *pattern)) {
    if (entry.folder) continue;
    if (shell.drive().removeFile(*where, entry.hostName) == 0) {
      any = true;
    } else {
      shell.message("Access denied\r\n");
      shell.fail();
    }
  }
  if (!any && !wholeFolder(*pattern)) {
    shell.message("File not found\r\n");
    shell.fail();
  }
  return Flow::next;
}

}  // namespace talvero::shell
