// The screen model and the output rules.
#include <string>

#include "console/console.h"
#include "console/number_text.h"

namespace talvero {

Console::Console(Terminal& terminal) : terminal_(terminal) {
  for (Cell& cell : image_.cells) cell = Cell{32, 7};
  image_.cursorRow = 1;
  image_.cursorColumn = 1;
  image_.cursorVisible = false;
  image_.border = 0;
}

// With no failure handler set, or with one already running, fail throws and this call never
// returns. Otherwise the handler runs first and false comes back, so callers must then leave their
// step undone.
bool Console::valid(bool ok, Where where) {
  if (!ok) fail(kIllegalFunctionCall, where);
  return ok;
}

void Console::updateAttribute() {
  // Foregrounds 16 to 31 set the top bit, and backgrounds 8 to 15 fold onto 0 to 7: foreground 20
  // on background 9 gives 0x80 + 0x10 + 4 = 0x94.
  attribute_ = static_cast<std::uint8_t>((foreground_ >= 16 ? 0x80 : 0) | ((background_ % 8) << 4) |
                                         (foreground_ % 16));
}

void Console::clearScreen() {
  for (Cell& cell : image_.cells) cell = Cell{32, attribute_};
  image_.cursorRow = 1;
  image_.cursorColumn = 1;
}

bool Console::setCursor(int row, int column, Where where) {
  if (!valid(row >= 1 && row <= kRows && column >= 1 && column <= kColumns, where)) return false;
  image_.cursorRow = row;
  image_.cursorColumn = column;
  return true;
}

bool Console::setCursor(int row, int column, int visible, Where where) {
  // A refused position leaves the cursor's visibility as it was.
  if (!setCursor(row, column, where)) return false;
  image_.cursorVisible = visible != 0;
  return true;
}

bool Console::setColors(int foreground, Where where) {
  if (!valid(foreground >= 0 && foreground <= 31, where)) return false;
  foreground_ = foreground;
  updateAttribute();
  return true;
}

bool Console::setColors(int foreground, int background, Where where) {
  if (!valid(foreground >= 0 && foreground <= 31 && background >= 0 && background <= 15, where))
    return false;
  foreground_ = foreground;
  background_ = background;
  updateAttribute();
  return true;
}

bool Console::setColors(int foreground, int background, int border, Where where) {
  // All three are checked before any is stored, so a refused call changes no colour.
  if (!valid(foreground >= 0 && foreground <= 31 && background >= 0 && background <= 15 &&
                 border >= 0 && border <= 15,
             where))
    return false;
  foreground_ = foreground;
  background_ = background;
  image_.border = border;
  updateAttribute();
  return true;
}

int Console::cellCharacter(int row, int column, Where where) {
  if (!valid(row >= 1 && row <= kRows && column >= 1 && column <= kColumns, where)) return 0;
  return image_.at(row, column).character;
}

int Console::cellAttribute(int row, int column, Where where) {
  if (!valid(row >= 1 && row <= kRows && column >= 1 && column <= kColumns, where)) return 0;
  return image_.at(row, column).attribute;
}

// A text that does not fit in the cells left on the row starts on the next row, unless the
// cursor already stands in column 1.
void Console::fit(std::size_t n) {
  // The count includes the cursor's own cell: at column 75 six cells are left, so 6 characters
  // stay and 7 move down. Control characters count as one each.
  if (n > static_cast<std::size_t>(81 - image_.cursorColumn) && image_.cursorColumn != 1)
    lineBreak();
}

void Console::writeText(std::string_view text) {
  fit(text.size());
  writeRaw(text);
}

void Console::writeLine(std::string_view text) {
  writeText(text);
  // A text ending in the last column has already wrapped, so this break then leaves an empty row.
  lineBreak();
}

bool Console::writeNumberLine(int number, Where where) {
  if (!valid(number >= -32768 && number <= 32767, where)) return false;
  writeText(spacedNumberText(number));
  lineBreak();
  return true;
}

namespace {

// The characters that writeRaw acts on instead of showing them: the cases of its switch.
bool isOutputControl(std::uint8_t c) {
  return c == 7 || c == 9 || c == 10 || c == 12 || c == 13 || c == 28 || c == 29;
}

}  // namespace

void Console::writeRaw(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of characters shown as they are goes into the row's cells at once, at most up to the
    // row's end (where the cursor moves on to the next row, as after each character).
    const auto room = static_cast<std::size_t>(kColumns + 1 - image_.cursorColumn);
    std::size_t n = 0;
    while (n < room && i + n < text.size() && !isOutputControl(static_cast<std::uint8_t>(text[i + n]))) ++n;
    if (n > 0) {
      Cell* cell = &image_.at(image_.cursorRow, image_.cursorColumn);
      for (std::size_t k = 0; k < n; ++k) cell[k] = Cell{static_cast<std::uint8_t>(text[i + k]), attribute_};
      image_.cursorColumn += static_cast<int>(n);
      if (image_.cursorColumn > kColumns) lineBreak();
      i += n;
      continue;
    }
    // One of isOutputControl's characters (every other one was shown above).
    const auto c = static_cast<std::uint8_t>(text[i++]);
    switch (c) {
      case 7: beep(); break;
      case 9:
        do putCharacter(32);
        while ((image_.cursorColumn - 1) % 8 != 0);
        break;
      case 10:
      case 13: lineBreak(); break;
      case 12: clearScreen(); break;
      case 28: cursorRight(); break;
      case 29: cursorLeft(); break;
    }
  }
}

void Console::putCharacter(std::uint8_t c) {
  // The cell is stored before the cursor moves, because that move may scroll the row up.
  image_.at(image_.cursorRow, image_.cursorColumn) = Cell{c, attribute_};
  cursorRight();
}

void Console::cursorRight() {
  if (++image_.cursorColumn > kColumns) lineBreak();
}

void Console::cursorLeft() {
  // At row 1, column 1 the cursor stays put.
  if (image_.cursorColumn > 1) {
    --image_.cursorColumn;
  } else if (image_.cursorRow > 1) {
    --image_.cursorRow;
    image_.cursorColumn = kColumns;
  }
}

// Rows 1 to 24 scroll; row 25 is never touched by scrolling.
void Console::lineBreak() {
  image_.cursorColumn = 1;
  if (image_.cursorRow <= 23) {
    ++image_.cursorRow;
  } else {
    // Row 25 comes here too: a break there scrolls the rows above it and puts the cursor on row
    // 24.
    scrollUp();
    image_.cursorRow = 24;
  }
}

void Console::scrollUp() {
  // Going from the top down copies each row before it is overwritten.
  for (int row = 1; row < 24; ++row)
    for (int column = 1; column <= kColumns; ++column)
      image_.at(row, column) = image_.at(row + 1, column);
  for (int column = 1; column <= kColumns; ++column) image_.at(24, column) = Cell{32, attribute_};
}

}  // namespace talvero
