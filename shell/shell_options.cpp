/*
 * Turns the argument list into a ShellOptions in one pass from left to right, and supplies the
 * text for its showHelp action. A help or version request, or the first error, ends the pass at
 * once. A -c is only recorded, so what follows its line is still checked and can still change the
 * outcome: -c DIR --help ends as showHelp.
 */
#include "shell/shell_options.h"

namespace talvero::shell {

ShellOptions parseShellOptions(const std::vector<std::string>& arguments) {
  ShellOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help" || a == "-h") {
      options.action = ShellOptions::showHelp;
      return options;
    }
    if (a == "--version") {
      options.action = ShellOptions::showVersion;
      return options;
    }
    if (a == "-c") {
      // Must come before the ++i below, which would otherwise read past the end of the vector.
      if (i + 1 >= arguments.size()) {
        return {ShellOptions::usageError, {}, "option -c needs a command line"};
      }
      // The action itself is the mark of an earlier -c, since nothing else sets runLine.
      if (options.action == ShellOptions::runLine) {
        return {ShellOptions::usageError, {}, "option -c given twice"};
      }
      options.action = ShellOptions::runLine;
      // Takes the next argument whatever it looks like, so -c --help runs the line "--help"; the
      // ++i keeps the loop from reading it again as an option.
      options.line = arguments[++i];
      continue;
    }
    return {ShellOptions::usageError, {}, "unknown argument '" + a + "'"};
  }
  return options;
}

std::string shellHelpText() {
  return "Usage: talvero-shell [-c LINE]\n"
         "The command shell of the TALVERO menu system. The folder it is started in is drive\n"
         "C:'s root. Without -c it runs AUTOEXEC.BAT from there (if present), shows the prompt\n"
         "C> and reads command lines until EXIT.\n"
         "\n"
         "  -c LINE    run one command line (MENU starts the menu cycle) and end\n"
         "  --help     show this text and end\n"
         "  --version  show the version and end\n"
         "\n"
         "Commands: the shell's own (DOS's CD, DIR, COPY, IF, FOR, SET and the rest; see the man\n"
         "page); TALVERO and TALVEROS (beside this program); NAME.BAT in the current folder or\n"
         "the PATH; a line DOS knows nothing of goes to /bin/sh.\n";
}

}  // namespace talvero::shell
