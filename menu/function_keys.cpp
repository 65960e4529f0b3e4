// F1 to F5: their actions run at the next keyboard read of whatever the program is waiting in,
// which then goes on where it stopped.
#include <string>

#include "menu/menu_program.h"

namespace talvero {

void MenuProgram::bindFunctionKeys() {
  console_.setFunctionKeyAction(1, [this] { onSetDateKey(); });
  console_.setFunctionKeyAction(2, [this] { onSetTimeKey(); });
  console_.setFunctionKeyAction(3, [this] { onClockKey(); });
  console_.setFunctionKeyAction(4, [this] { onBlankKey(); });
  console_.setFunctionKeyAction(5, [this] { onNoticeKey(); });
  for (int key = 1; key <= 5; ++key) console_.enableFunctionKey(key);
}

// F1 and F2 are off during their own entry: a press reads as a blank in the field.
void MenuProgram::onSetDateKey() {
  console_.disableFunctionKey(1);
  console_.disableFunctionKey(2);
  enterDate();
  showPrompt();
  console_.enableFunctionKey(1);
  console_.enableFunctionKey(2);
  state.idleCount = 0;
}

void MenuProgram::onSetTimeKey() {
  console_.disableFunctionKey(1);
  console_.disableFunctionKey(2);
  enterTime();
  showPrompt();
  console_.enableFunctionKey(1);
  console_.enableFunctionKey(2);
  // The new time usually changes the minute at once, which brings the count to 0.
  state.idleCount = -1;
}

void MenuProgram::onClockKey() {
  state.idleCount = -1;
  if (state.clockHidden) {
    // The next pass of the main loop sees a change of the minute and draws date and time.
    state.clockHidden = false;
    state.lastMinute.clear();
    return;
  }
  state.clockHidden = true;
  console_.setCursor(1, 2);
  console_.writeText(std::string(10, ' '));
  console_.setCursor(1, 72);
  console_.writeText(std::string(8, ' '));
  showPrompt();
}

void MenuProgram::onBlankKey() { state.blankRequested = true; }

// The cursor goes back where it was, so an interrupted question goes on at the same place.
void MenuProgram::onNoticeKey() {
  state.idleCount = 0;
  const int row = console_.cursorRow();
  const int column = console_.cursorColumn();
  drawNoticeBox();
  console_.setCursor(row, column);
}

}  // namespace talvero
