#pragma once
// A screen like the menu program's sample menu (frame, title, date and clock, four lines and the
// prompt), for measuring what drawing it costs.
#include <string>

#include "console/terminal.h"
#include "base/cp437.h"

namespace talvero::bench {

inline void put(ScreenImage& image, int row, int column, const std::string& text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= kColumns; ++i) {
    image.at(row, column + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), attribute};
  }
}

inline ScreenImage menuScreen(const std::string& clock = "10:59 am") {
  ScreenImage image;
  for (auto& c : image.cells) c = Cell{32, 0x07};
  put(image, 1, 2, "12-20-2026", 0x0B);
  put(image, 1, 34, "MAIN MENU", 0x0A);
  put(image, 1, 71, clock, 0x0B);
  put(image, 2, 1, "\xc9" + std::string(78, '\xcd') + "\xbb", 0x0B);
  for (int row = 3; row <= 23; ++row) {
    put(image, row, 1, "\xba", 0x0B);
    put(image, row, 80, "\xba", 0x0B);
  }
  put(image, 24, 1, "\xc8" + std::string(78, '\xcd') + "\xbc", 0x0B);
  put(image, 5, 28, "1 - Telecommunications", 0x0E);
  put(image, 7, 28, "2 - Spreadsheet", 0x0E);
  put(image, 10, 28, "B - Basic", 0x0E);
  put(image, 12, 28, "R - Return to DOS", 0x0E);
  put(image, 22, 23, "Please enter your selection:", 0x0F);
  image.cursorVisible = true;
  image.cursorRow = 22;
  image.cursorColumn = 52;
  return image;
}

// The bytes of the cells' glyphs alone, one after the other: the shortest encoding of a screen.
inline std::size_t glyphBytes(const ScreenImage& image) {
  std::string s;
  for (const Cell& c : image.cells) talvero::appendUtf8(s, talvero::cp437ToUnicode(c.character));
  return s.size();
}

}  // namespace talvero::bench
