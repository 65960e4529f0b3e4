// PATH [folders]: shows or sets the folders searched for batch files (DOS paths on the drive,
// separated by ";"); "PATH ;" clears it.
#include "shell/commands/commands.h"
#include "shell/language/dos_name.h"

namespace talvero::shell {

Flow runPath(Interpreter& shell, const Invocation& call) {
  std::string_view text = trimBlanks(call.rest);
  if (!text.empty() && (text.front() == '=' )) text = trimBlanks(text.substr(1));
  if (text.empty()) {
    const auto path = shell.environment().get("PATH");
    call.io.out.write(path ? "PATH=" + *path + "\r\n" : std::string("No Path\r\n"));
    return Flow::next;
  }
  shell.setVariable("PATH", text == ";" ? std::string() : upperAscii(text));
  return Flow::next;
}

}  // namespace talvero::shell
