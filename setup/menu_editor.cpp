#include <array>

#include "base/upper_case.h"
#include "setup/screen_text.h"
#include "setup/setup_program.h"

namespace talvero {

namespace {
constexpr int kFirstRow = 4;  // the rows a menu line can take in the editor: 4 to 22
constexpr int kEditRows = 19;
constexpr std::size_t kLineWidth = 45;
constexpr std::size_t kTitleWidth = 60;

// A line's row can only be drawn when the screen has it (a hand-made data file may hold others).
bool onScreen(int row) { return row >= 1 && row <= 25; }
}  // namespace

// The menu as the menu program shows it: date, title and a clock placeholder on row 1, the lines
// at column 30 on their rows, the prompt on row 23 from column 25. Leaves the foreground colour.
void SetupProgram::drawMenuPreview() {
  const ColorScheme& c = config.colors;
  drawFrame();
  textColor(c.foreground);
  writeAt(1, 1, " " + console_.dateText());
  textColor(c.title);
  console_.writeText(cutTo(config.titleText, kTitleWidth));
  textColor(c.foreground);
  writeAt(1, 72, "12:00 am");
  for (int i = 0; i < config.lineCount; ++i) {
    const MenuLine& line = config.lines[i];
    if (onScreen(line.row)) writeAt(line.row, 30, cutTo(line.text, kLineWidth));
  }
  textColor(c.prompt);
  // The prompt's field is 45 wide; the blank that ends every prompt follows it.
  writeAt(23, 25, cutTo(config.promptText, kLineWidth + 1));
  textColor(c.foreground);
}

// Choice 1: the preview with a sample help box, until any key.
void SetupProgram::displayMenu() {
  drawMenuPreview();
  drawInstructionBox({4, 1, 20, " SAMPLE  HELP ",
                      {" This is where    ", " help information ", " is displayed.    ",
                       std::string(18, ' '), std::string(18, ' '), " Press any key to ",
                       " continue.        ", std::string(18, ' ')}});
  waitForKey(console_);
}

// Choice 2: the title, the 19 rows and the prompt are overtyped in place, one Enter each, top to
// bottom; Esc leaves them at once. A non-blank row is a menu line. A line is its row: typing over
// its text keeps its password and commands; a row typed into that was blank is a new line, without
// a password or commands (the command screen then gives it MENU); a row blanked drops its line's,
// so that no later line inherits them.
void SetupProgram::changeMenu() {
  flags.dataChanged = true;
  drawMenuPreview();
  drawInstructionBox({4, 1, 22, "  INSTRUCTIONS  ",
                      {" Enter menu title,  ", " menu selections,   ", " and prompt.        ",
                       " Selections must    ", " begin with a number", " or letter.  Blank  ",
                       " lines may be used  ", " between selections."}});

  fieldsLeft_ = false;
  console_.setCursor(1, 12);
  const std::string title = editField(static_cast<int>(kTitleWidth));
  std::array<std::string, kEditRows> rowTexts;
  for (int k = 0; k < kEditRows; ++k) {
    console_.setCursor(k + kFirstRow, 30);
    rowTexts[k] = editField(static_cast<int>(kLineWidth));
  }
  console_.setCursor(23, 25);
  const std::string prompt = editField(static_cast<int>(kLineWidth));

  config.titleText = trimTrailingBlanks(title);
  config.promptText = trimTrailingBlanks(prompt) + " ";
  // The line each row showed: where a hand-made file put two on one row, the one drawn last.
  std::array<const MenuLine*, kEditRows> before{};
  for (int i = 0; i < config.lineCount; ++i) {
    const int k = config.lines[i].row - kFirstRow;
    if (k >= 0 && k < kEditRows) before[k] = &config.lines[i];
  }
  std::array<MenuLine, kMaxMenuLines> lines{};
  int n = 0;
  for (int k = 0; k < kEditRows; ++k) {
    std::string& text = rowTexts[k];
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    text[0] = upperCased(text[0]);
    if (before[k] != nullptr) lines[n] = *before[k];
    lines[n].row = static_cast<std::int16_t>(k + kFirstRow);
    lines[n].text = text;
    ++n;
  }
  config.lines = lines;
  config.lineCount = n;
}

}  // namespace talvero
