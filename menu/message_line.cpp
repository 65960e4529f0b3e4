// The message line on row 23, where the password, date and time questions are asked.
#include <string>

#include "menu/menu_program.h"

namespace talvero {

void MenuProgram::openMessageLine() {
  // Only the "*" shows blinking; the blanks written with it blink too but show nothing.
  console_.setColors(config.colors.prompt + 16);
  console_.setCursor(23, 23);
  console_.writeText("*" + std::string(49, ' '));
  console_.setCursor(23, 25);
  console_.setColors(config.colors.prompt);
}

void MenuProgram::clearMessageLine(int n) {
  console_.setCursor(23, 23);
  console_.writeLine(std::string(static_cast<std::size_t>(n), ' '));
}

}  // namespace talvero
