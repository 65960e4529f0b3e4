// talvero-shell: wires the interpreter to the real terminal and processes.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "shell/interpreter.h"
#include "shell/posix_host.h"
#include "shell/shell_options.h"

int main(int argc, char** argv) {
  using namespace talvero::shell;
  const ShellOptions options = parseShellOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.action) {
    case ShellOptions::showHelp: std::cout << shellHelpText(); return 0;
    case ShellOptions::showVersion: std::cout << "talvero-shell " << kShellVersion << "\n"; return 0;
    case ShellOptions::usageError:
      std::cerr << "talvero-shell: " << options.error << "\n" << "Try 'talvero-shell --help'.\n";
      return 2;
    case ShellOptions::interact:
    case ShellOptions::runLine: break;
  }

  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path programFolder = error ? std::filesystem::path(".") : self.parent_path();
  const std::filesystem::path root = std::filesystem::current_path(error);
  if (error) {
    std::cerr << "talvero-shell: the current folder cannot be found\n";
    return 1;
  }

  PosixHost host;
  Interpreter interpreter(host, root, programFolder);
  if (options.action == ShellOptions::runLine) {
    interpreter.runTypedLine(options.line);
    return interpreter.status();
  }
  if (interpreter.boot()) interpreter.interact();
  return 0;
}
