// The help box and the notice box: 13 rows of 22 characters at rows 4 to 16, columns 1 to 22,
// in the help colour. They share their cells, so drawing one replaces the other.
#include <array>
#include <string>
#include <string_view>

#include "menu/menu_program.h"

namespace talvero {
namespace {

constexpr int kBoxTop = 4;
constexpr int kBoxBottom = 16;
using InnerRows = std::array<std::string_view, 9>;  // rows 7 to 15

constexpr InnerRows kHelpRows = {
    "Press the key shown ", "   at the left of   ", "   the selection    ",
    "                    ", "Press F1 to Set Date", "Press F2 to Set Time",
    "Press F3 to X Time  ", "Press F4 to blank   ", "Press F5 for (c)    ",
};

// The notice: the product, its maker, and a request to share it and send improvements.
constexpr std::string_view kNoticeHeading = "    TALVERO Menu    ";
constexpr InnerRows kNoticeRows = {
    "  Made and kept by  ", "The TALVERO project ", "    (MIT licence)   ",
    "                    ", "If you find it good,", "share it with others",
    "and send the project", "your improvements.  ", "                    ",
};

constexpr bool allTwenty(const InnerRows& rows) {
  for (std::string_view row : rows) {
    if (row.size() != 20) return false;
  }
  return true;
}
static_assert(allTwenty(kHelpRows) && allTwenty(kNoticeRows) && kNoticeHeading.size() == 20);

// A row of the box, 22 characters: made on the stack, as drawing the box is the work of a key.
using BoxRow = std::array<char, 22>;

BoxRow ruleRow(char left, char right) {
  BoxRow row;
  row.fill('\xC4');
  row.front() = left;
  row.back() = right;
  return row;
}

BoxRow sideRow(std::string_view inner) {
  BoxRow row;
  row.front() = '\xB3';
  inner.copy(row.data() + 1, 20);
  row.back() = '\xB3';
  return row;
}

void writeRow(Console& console, const BoxRow& row) { console.writeLine(std::string_view(row.data(), row.size())); }

void writeBox(Console& console, std::string_view heading, const InnerRows& rows) {
  console.setCursor(kBoxTop, 1, 0);
  writeRow(console, ruleRow('\xDA', '\xBF'));
  writeRow(console, sideRow(heading));
  writeRow(console, ruleRow('\xC3', '\xB4'));
  for (std::string_view inner : rows) writeRow(console, sideRow(inner));
  writeRow(console, ruleRow('\xC0', '\xD9'));
}

}  // namespace

void MenuProgram::toggleHelpBox() {
  if (state.helpShown) {
    // A blank at column 1 and the frame's left side back at column 2.
    constexpr std::string_view kErase = " \xBA                    ";
    static_assert(kErase.size() == 22);
    for (int row = kBoxTop; row <= kBoxBottom; ++row) {
      console_.setCursor(row, 1, 0);
      console_.writeText(kErase);
    }
    state.helpShown = false;
    return;
  }
  state.helpShown = true;
  console_.setColors(config.colors.help, FailurePoint::menuHelpColor);
  writeBox(console_, "\xB2\xB2\xB1\xB1\xB0\xB0  HELP  \xB0\xB0\xB1\xB1\xB2\xB2", kHelpRows);
  console_.setColors(config.colors.foreground);
}

void MenuProgram::drawNoticeBox() {
  console_.setColors(config.colors.help, FailurePoint::menuHelpColor);
  writeBox(console_, kNoticeHeading, kNoticeRows);
  console_.setColors(config.colors.foreground);
}

}  // namespace talvero
