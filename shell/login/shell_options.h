#pragma once
// The command line of talvero-shell: -h or --help, --version, -c LINE to run one line and end, and -l
// (or a name beginning with "-", as login programs start a login shell) for a login session,
// optionally with --config FILE in place of the system-wide login configuration; --check-login
// USER (with --config FILE too) reports the weaknesses of a login of USER.
#include <optional>
#include <string>
#include <vector>

#include "console/program_usage.h"

namespace talvero::shell {

struct ShellOptions {
  enum Action { interact, runLine, showHelp, showVersion, usageError, showLoginCheck } action = interact;
  std::string line;   // for runLine
  std::string error;  // for usageError
  bool login = false;
  std::string config;  // for a login session: the configuration file named by --config
  std::string user;    // for showLoginCheck
};

// `loginName`: the shell was started under a name beginning with "-".
ShellOptions parseShellOptions(const std::vector<std::string>& arguments, bool loginName = false);

std::string shellUsageLine();  // "Usage: talvero-shell ..." and a line end
std::string shellHelpText();

}  // namespace talvero::shell
