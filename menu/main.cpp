// TALVERO, the menu program: no arguments, works in the current folder.
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "base/host_files.h"
#include "console/console.h"
#include "console/tty/tty_terminal.h"
#include "menu/menu_program.h"
#include "shared/program_arguments.h"
#include "textfile/text_files.h"

namespace {

constexpr const char* kAbout =
    "The menu program of the TALVERO menu system, normally started by MENU.BAT. It reads the\n"
    "menu data file talvero.dat in the current folder, shows the menu and writes the commands\n"
    "of the selection chosen into PROCESSI.BAT, which MENU.BAT runs next.\n"
    "\n"
    "Keys: F1 sets the date, F2 the time, F3 hides or shows the date and the clock, F4 blanks\n"
    "the screen and F5 shows the notice, also with Shift, Ctrl or Alt held; F6 to F10 act like\n"
    "Space.\n";

}  // namespace

int main(int argc, char** argv) {
  talvero::failWritesPastTheSizeLimit();  // a file grown past ulimit -f is a full disk
  // A command line that does not start the program leaves PROCESSI.BAT as it is.
  switch (talvero::answerArguments(argc, argv, "talvero", kAbout)) {
    case talvero::ArgumentsAnswer::answered: return 0;
    case talvero::ArgumentsAnswer::refused: return talvero::kUsageStatus;
    case talvero::ArgumentsAnswer::start: break;
  }
  // However the program ends from here, even when it cannot start, MENU.BAT's next line finds no
  // old selection to run again.
  talvero::emptySelectionBatch(".");
  try {
    talvero::TtyTerminal tty;
    talvero::Console console(tty);
    talvero::TextFiles files(console, std::filesystem::current_path());
    talvero::MenuProgram program(console, files);
    return talvero::runProgram(console, [&] { program.run(); });
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "talvero: %s\n", error.what());
    return 1;
  }
}
