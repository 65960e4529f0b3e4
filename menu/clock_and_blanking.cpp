// The clock on row 1, refreshed at each change of the minute, which is also how idle time is
// counted; and the blank screen that any key ends.
#include <limits>

#include "menu/menu_program.h"
#include "shared/wait_for_key.h"

namespace talvero {

void MenuProgram::onMinuteChange() {
  state.lastMinute = currentMinute();
  // The count stops at its largest value instead of turning negative after 22 days.
  if (state.idleCount < std::numeric_limits<std::int16_t>::max()) ++state.idleCount;
  if (!state.clockHidden) {
    showDateAndClock();
    showPrompt();
  }
}

void MenuProgram::showDateAndClock() {
  const Console::DateAndTime now = console_.dateAndTimeText();
  console_.setCursor(1, 2);
  console_.writeLine(now.date);
  console_.setCursor(1, 72);
  console_.writeLine(clockTextOf(now.time));
}

void MenuProgram::blankScreen() {
  console_.setColors(0, 0, 0);
  console_.clearScreen();
  // The key only brings the menu back; it is never a selection.
  waitForKey(console_);
  state.helpShown = false;
  state.blankRequested = false;
  redrawScreen();
  drawMenuLines();
}

}  // namespace talvero
