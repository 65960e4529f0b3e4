// TALVEROS, the setup program: no arguments, works in the current folder.
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "base/host_files.h"
#include "base/setup_refusal.h"
#include "console/console.h"
#include "console/tty/tty_terminal.h"
#include "setup/setup_program.h"
#include "shared/program_arguments.h"
#include "textfile/text_files.h"

namespace {

constexpr const char* kAbout =
    "The setup program of the TALVERO menu system. It creates and changes the menu data file\n"
    "talvero.dat, the control batch file MENU.BAT and the start-up batch file AUTOEXEC.BAT in\n"
    "the current folder, and writes them when the changes are saved.\n";

}  // namespace

int main(int argc, char** argv) {
  talvero::failWritesPastTheSizeLimit();  // a file grown past ulimit -f is a full disk
  switch (talvero::answerArguments(argc, argv, "talveros", kAbout)) {
    case talvero::ArgumentsAnswer::answered: return 0;
    case talvero::ArgumentsAnswer::refused: return talvero::kUsageStatus;
    case talvero::ArgumentsAnswer::start: break;
  }
  // A login session that refuses the setup program refuses it however it was started.
  if (talvero::setupRefusedHere()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(talvero::kSetupRefusedText.size()),
                 talvero::kSetupRefusedText.data());
    return 1;
  }
  try {
    talvero::TtyTerminal tty;
    talvero::Console console(tty);
    talvero::TextFiles files(console, std::filesystem::current_path());
    talvero::SetupProgram program(console, files);
    return talvero::runProgram(console, [&] { program.run(); });
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "talveros: %s\n", e.what());
    return 1;
  }
}
