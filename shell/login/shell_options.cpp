#include "shell/login/shell_options.h"

#include <utility>

#include "shell/login/login_session.h"

namespace talvero::shell {

namespace {

ShellOptions usage(std::string error) {
  ShellOptions options;
  options.action = ShellOptions::usageError;
  options.error = std::move(error);
  return options;
}

}  // namespace

ShellOptions parseShellOptions(const std::vector<std::string>& arguments, bool loginName) {
  ShellOptions options;
  options.login = loginName;
  bool configGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (isHelpOption(a)) {
      options.action = ShellOptions::showHelp;
      return options;
    }
    if (a == "--version") {
      options.action = ShellOptions::showVersion;
      return options;
    }
    if (a == "-c") {
      if (i + 1 >= arguments.size()) return usage("option -c needs a command line");
      if (options.action == ShellOptions::runLine) return usage("option -c given twice");
      options.action = ShellOptions::runLine;
      options.line = arguments[++i];
      continue;
    }
    if (a == "-l" || a == "--login") {
      options.login = true;
      continue;
    }
    if (a == "--check-login") {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        return usage("option --check-login needs a user");
      }
      if (options.action == ShellOptions::checkLogin) return usage("option --check-login given twice");
      options.action = ShellOptions::checkLogin;
      options.user = arguments[++i];
      continue;
    }
    if (a == "--config") {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        return usage("option --config needs a file");
      }
      if (configGiven) return usage("option --config given twice");
      configGiven = true;
      options.config = arguments[++i];
      continue;
    }
    return usage("unknown argument '" + shownArgument(a) + "'");
  }
  // A login session is the menu cycle and nothing else: no line of the caller's runs in it.
  if (options.login && options.action == ShellOptions::runLine) {
    return usage("option -c cannot be used in a login session");
  }
  if (options.action == ShellOptions::checkLogin && options.login) {
    return usage("option --check-login cannot be used in a login session");
  }
  if (configGiven && !options.login && options.action != ShellOptions::checkLogin) {
    return usage("option --config needs -l or --check-login");
  }
  return options;
}

std::string shellUsageLine() {
  return usageLine("talvero-shell",
                   "[-c LINE | -l [--config FILE] | --check-login USER [--config FILE]]");
}

std::string shellHelpText() {
  return shellUsageLine() +
         "The command shell of the TALVERO menu system. The folder it is started in is drive\n"
         "C:'s root. Without -c it runs AUTOEXEC.BAT from there (if present), shows the prompt\n"
         "C> and reads command lines until EXIT.\n"
         "\n"
         "  -c LINE        run one command line (MENU starts the menu cycle) and end\n"
         "  -l, --login    a login session: drive C: is the folder login.conf names (by default\n"
         "                 ~/TALVERO, made with the demo menu at the first login); also when\n"
         "                 started under a name beginning with \"-\"\n"
         "  --config FILE  with -l or --check-login: read FILE in place of\n"
         "                 " + std::string(kLoginConfig) + "\n" +
         "  --check-login USER\n"
         "                 list the weaknesses of a login of USER, each with its remedy (exit\n"
         "                 status 0: none)\n" +
         "  -h, --help     show this text and end\n"
         "  --version      show the version and end\n"
         "\n"
         "Commands: the shell's own (DOS's CD, DIR, COPY, IF, FOR, SET and the rest; see the man\n"
         "page); TALVERO and TALVEROS (beside this program); NAME.BAT in the current folder or\n"
         "the PATH; a line DOS knows nothing of goes to /bin/sh.\n";
}

}  // namespace talvero::shell
