#include "menu/menu_program.h"

namespace talvero {

MenuProgram::MenuProgram(Console& console, TextFiles& files) : console_(console), files_(files) {}

void MenuProgram::run() {
  // The commands PROCESSI.BAT holds have run by now. Emptied before anything can fail, it holds a
  // selection of this run or no command, however the run ends, so that MENU.BAT never runs an
  // old selection again (without its password, and round and round when it ends with MENU).
  files_.emptyQuietly(kSelectionBatch);
  // The menu shows the time to the minute and counts idle time in minutes.
  console_.watchClock(Console::ClockWatch::minutes);
  if (!loadMenuData()) return;
  // DOS reports 01-01-1980 on a computer started without a running clock.
  if (console_.dateText() == "01-01-1980") checkStartupDate();
  bindFunctionKeys();
  console_.setFailureHandler([this] { showErrorMark(); });
  waitForSelection();
}

std::string MenuProgram::currentMinute() { return console_.timeText().substr(0, 5); }

}  // namespace talvero
