/*
 * Sorts the command line into one DemoArguments value in a single pass and prints nothing itself;
 * the caller acts on the action it finds there. Help, version and an unknown option end the pass
 * at once, while the number of menu options and folders is judged only after it. The text
 * functions at the end build what the caller prints for those outcomes.
 */
#include "demo_tool/demo_arguments.h"

namespace talvero::demo {

DemoArguments parseDemoArguments(const std::vector<std::string>& arguments) {
  DemoArguments result;
  bool options = true;
  std::vector<std::string> folders;
  // Counts uses, not different options, so "--login --login" reaches 2 and is refused just like
  // "--login --sample".
  int menus = 0;  // options that choose the menu
  for (const std::string& a : arguments) {
    if (options && a == "--") {
      options = false;
    } else if (options && isHelpOption(a)) {
      // The first deciding option wins: "--help --bad" shows the help, while "--bad --help" is a
      // usage error.
      return {DemoArguments::showHelp, MenuKind::demo, DemoForm::own, {}, {}};
    } else if (options && a == "--version") {
      return {DemoArguments::showVersion, MenuKind::demo, DemoForm::own, {}, {}};
    } else if (options && a == "--sample") {
      result.kind = MenuKind::sample;
      ++menus;
    } else if (options && (a == "--login" || a == "--locked")) {
      result.form = a == "--login" ? DemoForm::login : DemoForm::locked;
      ++menus;
    } else if (options && a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short for this test and is taken as a folder name.
      return {DemoArguments::usageError, MenuKind::demo, DemoForm::own, {},
              "unknown option '" + shownArgument(a) + "'"};
    } else {
      folders.push_back(a);
    }
  }
  if (menus > 1) {
    return {DemoArguments::usageError, MenuKind::demo, DemoForm::own, {},
            "--sample, --login and --locked choose one menu each"};
  }
  if (folders.size() != 1) {
    return {DemoArguments::usageError, MenuKind::demo, DemoForm::own, {},
            folders.empty() ? "no folder given" : "more than one folder given"};
  }
  // The action starts as usageError and becomes writeFolder only here, after both counts have
  // passed.
  result.action = DemoArguments::writeFolder;
  result.folder = folders.front();
  return result;
}

std::string demoUsageLine() { return usageLine("talvero-demo", "[--sample | --login | --locked] FOLDER"); }

std::string demoHelpText() {
  return demoUsageLine() +
         "Puts a TALVERO menu into FOLDER (made if missing): the menu data file TALVERO.DAT,\n"
         "MENU.BAT and AUTOEXEC.BAT, written as the setup program writes them. A file that is\n"
         "there already, in any letter case, is kept as it is.\n"
         "\n"
         "  (no option)  the demo menu for this host, with its guide GUIDE.TXT; the\n"
         "               password of its selection S is " + std::string(kDemoPassword) + "\n"
         "  --login      the demo menu for a login session: the guide shown by the shell's\n"
         "               TYPE, never in a pager that can start a shell\n"
         "  --locked     as --login, without the selection that starts the setup program\n"
         "  --sample     the sample menu that the setup program starts from\n"
         "  -h, --help   show this text and end\n"
         "  --version    show the version and end\n";
}

std::string demoVersionText() { return versionLine("talvero-demo"); }

}  // namespace talvero::demo
