#pragma once
// The command line of talvero-shell: --help, --version, and -c LINE to run one line and end.
#include <optional>
#include <string>
#include <vector>

namespace talvero::shell {

inline constexpr const char* kShellVersion = "1.0.0";

struct ShellOptions {
  enum Action { interact, runLine, showHelp, showVersion, usageError } action = interact;
  std::string line;   // for runLine
  std::string error;  // for usageError
};

ShellOptions parseShellOptions(const std::vector<std::string>& arguments);

std::string shellHelpText();

}  // namespace talvero::shell
