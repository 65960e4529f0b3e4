#include "setup/setup_program.h"

namespace talvero {

SetupProgram::SetupProgram(Console& console, TextFiles& files)
    : boxes(buildBoxStrings()), console_(console), files_(files) {}

void SetupProgram::run() {
  console_.hideKeyLabels();
  flags = ChangeFlags{};
  // The box strings were built with the program and never change.
  loadFiles();
  showNoticeScreen();
  mainMenu();
}

}  // namespace talvero
