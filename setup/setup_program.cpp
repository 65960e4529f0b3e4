#include "setup/setup_program.h"

namespace talvero {

// The box strings are built with the program and never change.
SetupProgram::SetupProgram(Console& console, TextFiles& files)
    : boxes(buildBoxStrings()), console_(console), files_(files) {}

void SetupProgram::run() {
  flags = ChangeFlags{};
  loadFiles();
  showNoticeScreen();
  mainMenu();
}

}  // namespace talvero
