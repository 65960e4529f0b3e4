// The password question on the message line: dots for the typed keys, at most six characters.
#include <string>

#include "menu/menu_program.h"
#include "shared/wait_for_key.h"

namespace talvero {

namespace {
constexpr int kEnterAfterSixthMs = 1000;
}  // namespace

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
    // The sixth character ends the entry, but many end it with Enter all the same: an Enter
    // that follows within the second belongs to the question, not to the selection's first
    // program.
    if (typed.size() >= 6) console_.takeKeyWithin('\r', kEnterAfterSixthMs);
    return PasswordAnswer::accepted;
  }
  console_.setCursor(23, 27);
  console_.setColors(config.colors.prompt + 16);
  console_.writeLine("* Invalid Password *");
  countingPause(2500);
  return PasswordAnswer::refused;
}

}  // namespace talvero
