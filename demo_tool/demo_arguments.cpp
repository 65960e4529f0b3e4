#include "demo_tool/demo_arguments.h"

namespace talvero::demo {

DemoArguments parseDemoArguments(const std::vector<std::string>& arguments) {
  DemoArguments result;
  bool options = true;
  std::vector<std::string> folders;
  for (const std::string& a : arguments) {
    if (options && a == "--") {
      options = false;
    } else if (options && isHelpOption(a)) {
      return {DemoArguments::showHelp, MenuKind::demo, {}, {}};
    } else if (options && a == "--version") {
      return {DemoArguments::showVersion, MenuKind::demo, {}, {}};
    } else if (options && a == "--sample") {
      result.kind = MenuKind::sample;
    } else if (options && a.size() > 1 && a[0] == '-') {
      return {DemoArguments::usageError, MenuKind::demo, {},
              "unknown option '" + shownArgument(a) + "'"};
    } else {
      folders.push_back(a);
    }
  }
  if (folders.size() != 1) {
    return {DemoArguments::usageError, MenuKind::demo, {},
            folders.empty() ? "no folder given" : "more than one folder given"};
  }
  result.action = DemoArguments::writeFolder;
  result.folder = folders.front();
  return result;
}

std::string demoUsageLine() { return usageLine("talvero-demo", "[--sample] FOLDER"); }

std::string demoHelpText() {
  return demoUsageLine() +
         "Puts a TALVERO menu into FOLDER (made if missing): the menu data file TALVERO.DAT,\n"
         "MENU.BAT and AUTOEXEC.BAT, written as the setup program writes them. A file that is\n"
         "there already, in any letter case, is kept as it is.\n"
         "\n"
         "  (no option)  the demo menu for this host, with its guide GUIDE.TXT; the\n"
         "               password of its selection S is " + std::string(kDemoPassword) + "\n"
         "  --sample     the sample menu that the setup program starts from\n"
         "  -h, --help   show this text and end\n"
         "  --version    show the version and end\n";
}

std::string demoVersionText() { return versionLine("talvero-demo"); }

}  // namespace talvero::demo
