// CALL name [parameters]: runs the batch file to its end and goes on; any other command (a DOS
// program among them) runs as it would without CALL.
#include "shell/commands/commands.h"

namespace talvero::shell {

Flow runCall(Interpreter& shell, const Invocation& call) {
  const CommandLine command = splitCommandLine(call.rest);
  if (command.name.empty()) return Flow::next;
  if (const auto file = shell.findProgramFile(command.name);
      file && !isDosProgramFile(file->filename().string())) {
    std::vector<std::string> parameters{command.name};
    for (auto& word : splitArguments(command.rest)) parameters.push_back(std::move(word));
    return shell.callBatch(*file, std::move(parameters));
  }
  return shell.runCommand(call.rest, call.io);
}

}  // namespace talvero::shell
