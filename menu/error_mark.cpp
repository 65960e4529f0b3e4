// The program-wide reaction to a failed operation after start-up, and the pauses.
#include "menu/menu_program.h"

namespace talvero {

void MenuProgram::showErrorMark() {
  state.entryFailed = true;
  console_.setCursor(23, 57);
  console_.writeLine("Error");
  countingPause(1000);
  console_.resumeNext();
}

// The pause is a fixed time in the ratio of the counts: 1000 is 0.4 s, 2500 is 1.0 s.
// No function-key action runs during it.
void MenuProgram::countingPause(int n) { console_.pause(n * 2 / 5); }

}  // namespace talvero
