// The program-wide reaction to a failed operation after start-up, and the pauses.
#include <algorithm>
#include <string>

#include "menu/menu_program.h"

namespace talvero {

// While a file is written, the row under the prompt says which and why, inside the frame.
void MenuProgram::showErrorMark() {
  state.entryFailed = true;
  console_.setCursor(23, 57);
  console_.writeLine("Error");
  if (!state.fileWritten.empty()) {
    if (state.writeFailure == 0) state.writeFailure = console_.currentFailure().number;
    const std::string reason = cannotWriteText(state.fileWritten, state.writeFailure);
    constexpr std::size_t kInside = 76;  // columns 3 to 78
    const std::size_t left = reason.size() < kInside ? (kInside - reason.size()) / 2 : 0;
    console_.setCursor(24, 3);
    console_.writeText(std::string(left, ' ') + reason.substr(0, kInside) +
                       std::string(kInside - left - std::min(reason.size(), kInside), ' '));
  }
  countingPause(1000);
  console_.resumeNext();
}

// The pause is a fixed time in the ratio of the counts: 1000 is 0.4 s, 2500 is 1.0 s.
// No function-key action runs during it.
void MenuProgram::countingPause(int n) { console_.pause(n * 2 / 5); }

}  // namespace talvero
