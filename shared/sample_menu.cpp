// The sample menu that the setup program puts in place of a missing or unreadable data file.
#include <string>

#include "shared/menu_data.h"

namespace talvero {

namespace {

MenuLine sampleLine(std::int16_t row, std::string text, std::string password,
                    std::initializer_list<const char*> commands) {
  MenuLine line;
  line.row = row;
  line.text = std::move(text);
  line.password = std::move(password);
  std::size_t i = 0;
  // Entries not given stay empty, which ends the list; `commands` may hold at most 11 strings.
  for (const char* command : commands) line.commands.entries[i++] = command;
  return line;
}

}  // namespace

void applySampleMenu(MenuConfig& config) {
  // In member order: foreground 11, background 0, border 0, title 10, prompt 14, help 2.
  config.colors = ColorScheme{11, 0, 0, 10, 14, 2};
  config.titleText = std::string(22, ' ') + "MAIN MENU";
  config.promptText = "Please enter your selection: ";
  config.blankMinutes = 10;
  // Empties every slot first, so no password or command of an earlier menu stays behind.
  config.lines = {};
  config.lines[0] = sampleLine(5, "1 - Telecommunications", "", {"basica PC-TALK", "MENU"});
  config.lines[1] = sampleLine(7, "2 - Spreadsheet", "", {"CD \\LOTUS", "123", "CD \\", "MENU"});
  config.lines[2] = sampleLine(10, "B - Basic", "KELP", {"basica", "MENU"});
  config.lines[3] =
      sampleLine(12, "R - Return to DOS", "", {".   (Enter MENU to return to Main Menu)"});
  // Must match the slots filled above, since writeMenuData writes only the first lineCount lines.
  config.lineCount = 4;
}

}  // namespace talvero
