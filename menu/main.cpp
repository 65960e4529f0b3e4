// TALVERO, the menu program: no arguments, works in the current folder.
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "console/console.h"
#include "console/tty/tty_terminal.h"
#include "menu/menu_program.h"
#include "textfile/text_files.h"

int main() {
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
