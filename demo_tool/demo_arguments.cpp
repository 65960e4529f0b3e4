/*
 * Turns the command line into a DemoArguments and supplies the program's usage, help and version
 * texts. parseDemoArguments leaves the splitting of the words to the shared option parser, then
 * adds this program's own rules: at most one option and exactly one folder. Nothing is printed or
 * written here; the caller learns from the action what to do, and a usage error carries its
 * message.
 */
#include "demo_tool/demo_arguments.h"

#include "console/program_options.h"

namespace talvero::demo {

namespace {

constexpr OptionRule kDemoOptions[] = {
    {.name = "--sample"},
    {.name = "--login"},
    {.name = "--locked"},
};

DemoArguments refused(std::string error) {
  return {DemoArguments::usageError, MenuKind::demo, DemoForm::own, {}, std::move(error)};
}

}  // namespace

DemoArguments parseDemoArguments(const std::vector<std::string>& arguments) {
  const ParsedOptions parsed = parseOptions(kDemoOptions, OtherWords::operands, arguments);
  switch (parsed.outcome) {
    case ParsedOptions::help: return {DemoArguments::showHelp, MenuKind::demo, DemoForm::own, {}, {}};
    case ParsedOptions::version:
      return {DemoArguments::showVersion, MenuKind::demo, DemoForm::own, {}, {}};
    case ParsedOptions::refused: return refused(parsed.error);
    case ParsedOptions::run: break;
  }
  if (parsed.given.size() > 1) return refused("--sample, --login and --locked choose one menu each");
  if (parsed.operands.size() != 1) {
    return refused(parsed.operands.empty() ? "no folder given" : "more than one folder given");
  }
  // At most one option is left by now, so the three tests below cannot contradict each other. With
  // none, the struct's defaults stand: the demo menu in its own form. --sample changes the kind
  // alone and leaves the form at own.
  DemoArguments result;
  result.action = DemoArguments::writeFolder;
  if (parsed.has("--sample")) result.kind = MenuKind::sample;
  if (parsed.has("--login")) result.form = DemoForm::login;
  if (parsed.has("--locked")) result.form = DemoForm::locked;
  result.folder = parsed.operands.front();
  return result;
}

std::string demoUsageLine() { return usageLine("talvero-demo", "[--sample | --login | --locked] FOLDER"); }

// The options are spelled out by hand, so a change to kDemoOptions needs one here and in
// demoUsageLine too; the password comes from its constant.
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
