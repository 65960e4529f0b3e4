#include <vector>

#include "base/upper_case.h"
#include "setup/screen_text.h"
#include "setup/setup_program.h"

namespace talvero {

namespace {
constexpr std::size_t kPasswordWidth = 6;
bool onScreen(int row) { return row >= 1 && row <= 25; }
}  // namespace

// Choice 5: a six-character password field left of each menu line, taken in line order. A field of
// six blanks means no password; letters are stored in upper case, blanks kept.
void SetupProgram::changePasswords() {
  const ColorScheme& c = config.colors;
  flags.dataChanged = true;
  drawFrame();
  textColor(c.title);
  writeAt(1, 35, "PASSWORDS");
  // A line whose row the screen does not have (a hand-made data file) is neither shown nor edited.
  std::vector<int> shown;
  for (int i = 0; i < config.lineCount; ++i) {
    const MenuLine& line = config.lines[i];
    if (!onScreen(line.row)) continue;
    shown.push_back(i);
    textColor(c.prompt);
    writeAt(line.row, 20, cutTo(line.password, kPasswordWidth) + " ");
    textColor(c.foreground);
    writeAt(line.row, 30, cutTo(line.text, 45));
  }
  drawInstructionBox({20, 14, 53, "    INSTRUCTIONS     ",
                      {"Enter passwords for selections you wish restricted ",
                       "Omit passwords for selections you wish unrestricted"}});

  for (int i : shown) {
    console_.setCursor(config.lines[i].row, 20);
    config.lines[i].password = editFieldAtCursor(console_, static_cast<int>(kPasswordWidth));
  }
  for (int i : shown) {
    std::string& password = config.lines[i].password;
    if (password == std::string(kPasswordWidth, ' ')) {
      password.clear();
    } else {
      for (char& ch : password) ch = upperCased(ch);
    }
  }
}

}  // namespace talvero
