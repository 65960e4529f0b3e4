// A key read by the main loop: the key of a menu line, or anything else, which shows or hides
// the help box.
#include <string>

#include "base/upper_case.h"
#include "menu/menu_program.h"

namespace talvero {

std::string upperCaseKey(std::string_view key) {
  if (key.empty()) return {};
  const char upper = upperCased(key[0]);
  return upper == key[0] ? std::string(key) : std::string(1, upper);
}

const MenuLine* MenuProgram::lineFound(std::string_view key) const {
  for (int i = 0; i < config.lineCount; ++i) {
    const MenuLine& line = config.lines[static_cast<std::size_t>(i)];
    if (std::string_view(line.text).starts_with(key)) return &line;
  }
  return nullptr;
}

bool MenuProgram::handleSelectionKey(std::string key) {
  key = upperCaseKey(key);
  // The blank never selects, even a line whose text begins with one.
  if (key == " ") {
    toggleHelpBox();
    return false;
  }
  const MenuLine* line = lineFound(key);
  if (line == nullptr) {
    toggleHelpBox();
    return false;
  }
  console_.writeText(key);
  if (!line->password.empty() && askPassword(*line) == PasswordAnswer::refused) return false;
  if (commandTable.firstWithKey(key) == commandTable.entries.size()) {
    toggleHelpBox();
    return false;
  }
  // Without the selection's commands in the file the user would come back to DOS with nothing
  // done: the program stays in the menu, with the error marks shown.
  if (!writeSelectionBatch(key)) return false;
  console_.setColors(config.colors.foreground);
  console_.clearScreen();
  return true;
}

}  // namespace talvero
