// The menu screen: row 1 with date, title and time, the double frame, the menu lines, the prompt
// and the 12-hour clock text.
#include <string>

#include "menu/menu_program.h"

namespace talvero {
namespace {

// The result is 78 characters, a corner, 76 rule characters and a corner, so written from column 2
// it ends at column 79.
std::string frameLine(char left, char right) {
  std::string line(1, left);
  line.append(76, '\xCD');
  line.push_back(right);
  return line;
}

}  // namespace

// Needs a freshly cleared screen: the date is written without placing the cursor first, and cells
// left blank here, such as a hidden clock's, are not erased.
void MenuProgram::drawMenuFrame() {
  if (!state.clockHidden) {
    const Console::DateAndTime now = console_.dateAndTimeText();
    // The leading blank puts the date in columns 2 to 11, just before the title at column 12.
    console_.writeText(" " + now.date);
    console_.setCursor(1, 72);
    console_.writeLine(clockTextOf(now.time));
  }
  console_.setCursor(1, 12);
  console_.setColors(config.colors.title, FailurePoint::menuTitleColor);
  console_.writeText(config.titleText);
  console_.setColors(config.colors.foreground);
  console_.setCursor(2, 2);
  console_.writeText(frameLine('\xC9', '\xBB'));
  for (int row = 3; row <= 24; ++row) {
    console_.setCursor(row, 2);
    console_.writeText("\xBA");
    console_.setCursor(row, 79);
    console_.writeText("\xBA");
  }
  // Row 25 gets no line end and nothing reaches column 80, so the screen never scrolls.
  console_.setCursor(25, 2);
  console_.writeText(frameLine('\xC8', '\xBC'));
}

// Brings back only the frame and row 1; the caller draws the menu lines afterwards, as blankScreen
// does.
void MenuProgram::redrawScreen() {
  console_.setColors(config.colors.foreground, config.colors.background, config.colors.border,
                     FailurePoint::menuScreenColors);
  console_.clearScreen();
  drawMenuFrame();
}

void MenuProgram::drawMenuLines() {
  for (int i = 0; i < config.lineCount; ++i)
    drawMenuLine(config.lines[static_cast<std::size_t>(i)]);
}

void MenuProgram::drawMenuLine(const MenuLine& line) {
  // The row comes from the data file; during loading, one the screen lacks ends the program
  // through damagedPath.
  console_.setCursor(line.row, 30, FailurePoint::menuLineRow);
  console_.writeLine(line.text);
}

// Leaves the cursor right behind the prompt text and the foreground colour set.
void MenuProgram::showPrompt() {
  console_.setColors(config.colors.prompt, FailurePoint::menuPromptColor);
  console_.setCursor(23, 25, 0);
  console_.writeText(config.promptText);
  console_.setColors(config.colors.foreground);
}

std::string MenuProgram::clockText() { return clockTextOf(console_.timeText()); }

// Expects two hour digits first: "00:05:00" gives "12:05 am", "12:30:00" gives "12:30 pm", and
// "15:15:00" gives "03:15 pm".
std::string MenuProgram::clockTextOf(std::string_view time) {
  std::string text(time.substr(0, 5));
  const int hour = (text[0] - '0') * 10 + (text[1] - '0');
  if (hour == 0) {
    text.replace(0, 2, "12");
  } else if (hour > 12) {
    const int twelveHour = hour - 12;
    text[0] = static_cast<char>('0' + twelveHour / 10);
    text[1] = static_cast<char>('0' + twelveHour % 10);
  }
  // Here hour still holds the 24-hour value, so noon gets pm and midnight am.
  text += hour > 11 ? " pm" : " am";
  return text;
}

}  // namespace talvero
