// The password question on the message line: dots for the typed keys, at most six characters.
#include <string>

#include "menu/menu_program.h"
#include "shared/wait_for_key.h"

namespace talvero {

MenuProgram::PasswordAnswer MenuProgram::askPassword(const MenuLine& line) {
  openMessageLine();
  console_.writeText("Please enter password: ");
  console_.setColors(config.colors.foreground);
  // The entry ends at Enter or as soon as six characters are held; a two-character key counts
  // two, so the text may reach seven.
  std::string typed;
  while (typed.size() < 6) {
    const std::string key = waitForKey(console_);
    if (key == "\r") break;
    console_.writeText(".");
    typed += upperCaseKey(key);
  }
  clearMessageLine(43);
  if (typed == line.password) {
    console_.setCursor(23, 30);
    console_.writeText("Password accepted . . .");
    return PasswordAnswer::accepted;
  }
  console_.setCursor(23, 27);
  console_.setColors(config.colors.prompt + 16);
  console_.writeLine("* Invalid Password *");
  countingPause(2500);
  return PasswordAnswer::refused;
}

}  // namespace talvero
