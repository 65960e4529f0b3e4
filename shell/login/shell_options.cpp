/*
 * Turns the arguments into one ShellOptions that main acts on, and holds the usage and help texts.
 * The parser applies the table's rules to single options; parseShellOptions then settles which
 * options may stand together, and a refused combination comes back through usage as an action of
 * its own with its error text.
 */
#include "shell/login/shell_options.h"

#include <utility>

#include "console/program_options.h"
#include "shell/login/login_session.h"

namespace talvero::shell {

namespace {

// The help and version options are not in the table: the parser reports them as outcomes of their
// own.
constexpr OptionRule kShellOptions[] = {
    {.name = "-c", .value = "a command line", .once = true},
    {.name = "--login", .shortName = "-l"},
    {.name = "--config", .value = "a file", .once = true, .nonEmpty = true},
    {.name = "--check-login", .value = "a user", .once = true, .nonEmpty = true},
};

// Starts from fresh options, so nothing read before the error reaches the caller.
ShellOptions usage(std::string error) {
  ShellOptions options;
  options.action = ShellOptions::usageError;
  options.error = std::move(error);
  return options;
}

}  // namespace

ShellOptions parseShellOptions(const std::vector<std::string>& arguments, bool loginName) {
  const ParsedOptions parsed = parseOptions(kShellOptions, OtherWords::none, arguments);
  ShellOptions options;
  // Help and version return here, before the combinations below are checked.
  switch (parsed.outcome) {
    case ParsedOptions::help: options.action = ShellOptions::showHelp; return options;
    case ParsedOptions::version: options.action = ShellOptions::showVersion; return options;
    case ParsedOptions::refused: return usage(parsed.error);
    case ParsedOptions::run: break;
  }
  // Settled before the checks below, so a start under a name with "-" is held to the same rules as
  // -l.
  options.login = loginName || parsed.has("--login");
  if (const auto line = parsed.value("-c")) {
    options.action = ShellOptions::runLine;
    options.line = *line;
  }
  const auto config = parsed.value("--config");
  if (config) options.config = *config;
  const auto user = parsed.value("--check-login");
  if (user) {
    if (options.login) return usage("option --check-login cannot be used in a login session");
    // The action still tells here whether -c was given; the check's own action is set only after
    // this test.
    if (options.action == ShellOptions::runLine) {
      return usage("option --check-login cannot be used with -c");
    }
    options.action = ShellOptions::showLoginCheck;
    options.user = *user;
  }
  // A login session is the menu cycle and nothing else: no line of the caller's runs in it.
  if (options.login && options.action == ShellOptions::runLine) {
    // Both "-l -c DIR" and a shell started as "-talvero-shell" with "-c DIR" end here.
    return usage("option -c cannot be used in a login session");
  }
  // The file is read for a login session or a check alone, so "--config FILE" by itself or beside
  // -c is refused and not silently ignored.
  if (config && !options.login && !user) return usage("option --config needs -l or --check-login");
  return options;
}

// Shared by the help text and by main's answer to a usage error, so the two show the same line.
std::string shellUsageLine() {
  return usageLine("talvero-shell",
                   "[-c LINE | -l [--config FILE] | --check-login USER [--config FILE]]");
}

// The default configuration's path is put in from kLoginConfig, so the text follows that constant.
// The other options are written out by hand and must be kept in step with kShellOptions and the
// usage line.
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
