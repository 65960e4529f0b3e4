#include "menu/menu_program.h"

namespace talvero {

MenuProgram::MenuProgram(Console& console, TextFiles& files) : console_(console), files_(files) {}

void MenuProgram::run() {
  loadMenuData();
  // DOS reports 01-01-1980 on a computer started without a running clock.
  if (console_.dateText() == "01-01-1980") checkStartupDate();
  bindFunctionKeys();
  console_.setFailureHandler([this] { showErrorMark(); });
  waitForSelection();
}

std::string MenuProgram::currentMinute() { return console_.timeText().substr(0, 5); }

}  // namespace talvero
