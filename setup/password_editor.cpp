#include <vector>

#include "base/upper_case.h"
#include "setup/screen_text.h"
#include "setup/setup_program.h"

namespace talvero {

namespace {
constexpr std::size_t kPasswordWidth = 6;
bool onScreen(int row) { return row >= 1 && row <= 25; }
}  // namespace

// A line's row: its password in the prompt colour at column 20 (the cells up to the text blank),
// its text from column 30.
void SetupProgram::drawPasswordRow(const MenuLine& line) {
  textColor(config.colors.prompt);
  writeAt(line.row, 20, padTo(line.password, kPasswordWidth + 4));
  textColor(config.colors.foreground);
  writeAt(line.row, 30, cutTo(line.text, 45));
}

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
    drawPasswordRow(line);
  }
  const InstructionBox box{20, 14, 53, "    INSTRUCTIONS     ",
                           {"Enter passwords for selections you wish restricted ",
                            "Omit passwords for selections you wish unrestricted"}};
  drawInstructionBox(box);

  // A field holds the line's password, never what the screen shows in its place: the box covers
  // the rows from 20 down, so a line there is drawn over the box while its field is edited, and
  // the box drawn again afterwards.
  fieldsLeft_ = false;
  for (int i : shown) {
    MenuLine& line = config.lines[i];
    if (fieldsLeft_) break;  // the lines after Esc keep their passwords
    const bool underBox = line.row >= box.row;
    if (underBox) drawPasswordRow(line);
    console_.setCursor(line.row, 20);
    line.password = editText(padTo(line.password, kPasswordWidth));
    if (underBox) drawInstructionBox(box);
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
