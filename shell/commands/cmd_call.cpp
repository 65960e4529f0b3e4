// CALL name [parameters]: runs the batch file to its end and goes on; any other command (a DOS
// program among them) runs as it would without CALL.
#include "shell/commands/command_registry.h"

namespace talvero::shell {

namespace {

Flow run(CommandContext& call) {
  const CommandLine command = splitCommandLine(call.rest);
  if (command.name.empty()) return Flow::next;
  if (const auto file = call.shell.findProgramFile(command.name);
      file && !isDosProgramFile(file->filename().string())) {
    std::vector<std::string> parameters{command.name};
    for (auto& word : splitArguments(command.rest)) parameters.push_back(std::move(word));
    return call.shell.callBatch(*file, std::move(parameters));
  }
  return call.shell.runCommand(call.rest, call.io);
}

}  // namespace

constinit const CommandEntry callCommand{
    .name = "CALL",
    .help = "Runs a batch file and goes on after it.\r\n\r\nCALL [path]name [parameters]\r\n",
    .run = run,
};

}  // namespace talvero::shell
