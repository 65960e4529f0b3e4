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
  // A file that cannot be written ends the program as a selection does, with no command in the
  // file and a line that says why; only one that may still hold an older selection (it could not
  // be emptied either) keeps the menu, since MENU.BAT would run that selection again.
  const BatchWritten written = writeSelectionBatch(key);
  if (written == BatchWritten::olderKept) return false;
  console_.setColors(config.colors.foreground);
  console_.clearScreen();
  if (written == BatchWritten::noCommand)
    console_.writeLine(cannotWriteText(kSelectionBatch, state.writeFailure));
  return true;
}

}  // namespace talvero
