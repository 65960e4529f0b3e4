// The row left out on a terminal of 24 rows: one that repeats a neighbour, never the cursor's row,
// the same row while it stays valid, and the row farthest from the cursor only where none repeats.
#include "console/tty/short_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace talvero::tty {
namespace {

void putRow(ScreenImage& image, int row, const std::string& text, std::uint8_t attribute = 0x1E) {
  for (int c = 1; c <= kColumns; ++c) {
    const char ch = c <= static_cast<int>(text.size()) ? text[static_cast<std::size_t>(c - 1)] : ' ';
    image.at(row, c) = Cell{static_cast<std::uint8_t>(ch), attribute};
  }
}

// Every row different from the rows next to it (the row's number written in it).
ScreenImage allDifferent() {
  ScreenImage image;
  for (int row = 1; row <= kRows; ++row) putRow(image, row, "row " + std::to_string(row));
  return image;
}

// The menu's picture: a frame from row 2 to row 25 with blank frame rows between its lines.
ScreenImage framedMenu() {
  ScreenImage image;
  putRow(image, 1, " 07-04-1986                     MAIN MENU                            10:00 am");
  putRow(image, 2, "\xc9" + std::string(78, '\xcd') + "\xbb");
  for (int row = 3; row <= 24; ++row) putRow(image, row, "\xba" + std::string(78, ' ') + "\xba");
  putRow(image, 5, "\xba                            1 - Telecommunications                          \xba");
  putRow(image, 7, "\xba                            2 - Spreadsheet                                 \xba");
  putRow(image, 23, "\xba                        Please enter your selection:                          \xba");
  putRow(image, 25, "\xc8" + std::string(78, '\xcd') + "\xbc");
  image.cursorRow = 23;
  image.cursorColumn = 54;
  return image;
}

bool repeatsANeighbour(const ScreenImage& image, int row) {
  return (row > 1 && rowsLookSame(image, row, row - 1)) || (row < kRows && rowsLookSame(image, row, row + 1));
}

TEST(RowToLeaveOut, ARowThatRepeatsANeighbourNeverTheCursorsRow) {
  struct Case {
    const char* what;
    int equalFrom, equalTo;  // rows made alike
    int cursor;
    int previous;
    int expected;
  };
  const Case cases[] = {
      {"pair below the cursor", 5, 6, 1, 0, 6},
      {"the cursor on the lower of the pair", 5, 6, 6, 0, 5},
      {"the cursor on the upper of the pair", 5, 6, 5, 0, 6},
      {"the first row repeats the second", 1, 2, 20, 0, 2},
      {"nearest the previous choice", 3, 4, 12, 10, 4},
      {"a run of three, previous inside it stays", 9, 11, 1, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenImage image = allDifferent();
    for (int row = c.equalFrom; row <= c.equalTo; ++row) putRow(image, row, "same");
    image.cursorRow = c.cursor;
    EXPECT_EQ(rowToLeaveOut(image, c.previous), c.expected);
  }
}

TEST(RowToLeaveOut, BlanksAlikeWhateverTheirForegroundAndBlink) {
  ScreenImage image = allDifferent();
  putRow(image, 8, "", 0x17);
  putRow(image, 9, "", 0x9C);  // blinking light red blanks on the same blue
  image.cursorRow = 1;
  EXPECT_EQ(rowToLeaveOut(image, 0), 9);
  putRow(image, 9, "", 0x27);  // another background
  EXPECT_NE(rowToLeaveOut(image, 0), 9);
}

TEST(RowToLeaveOut, WhereNoRowRepeatsTheRowFarthestFromTheCursor) {
  const struct {
    int cursor, previous, expected;
  } cases[] = {{1, 0, 25}, {12, 0, 25}, {14, 0, 1}, {25, 0, 1}, {13, 1, 1}, {13, 25, 25}, {13, 7, 25}};
  for (const auto& c : cases) {
    ScreenImage image = allDifferent();
    image.cursorRow = c.cursor;
    EXPECT_EQ(rowToLeaveOut(image, c.previous), c.expected) << "cursor " << c.cursor;
  }
}

TEST(RowToLeaveOut, StableWhileValidChosenAgainWhenNot) {
  ScreenImage image = framedMenu();
  const int first = rowToLeaveOut(image, 0);
  // Row 24 stands between the prompt and the bottom line, alike neither: the frame row above the
  // prompt is taken.
  EXPECT_EQ(first, 22);
  // The clock changes, a line is written elsewhere: the choice stays.
  putRow(image, 1, " 07-04-1986                     MAIN MENU                            10:01 am");
  putRow(image, 12, "\xba                            R - Return to DOS                               \xba");
  EXPECT_EQ(rowToLeaveOut(image, first), first);
  // The row left out gets a text of its own: the nearest frame row that repeats one is taken.
  putRow(image, 22, "\xba  Please enter password:                                                      \xba");
  const int second = rowToLeaveOut(image, first);
  EXPECT_EQ(second, 21);
  // The cursor moves onto it: the row above, which it repeats, is left out instead.
  image.cursorRow = 21;
  EXPECT_EQ(rowToLeaveOut(image, second), 20);
}

// Over random pictures of a few kinds of rows: never the cursor's row while any other row
// repeats a neighbour, always a row that repeats one where such a row exists, the previous row
// whenever it is still valid.
TEST(RowToLeaveOut, RulesHoldOnRandomScreens) {
  std::mt19937 rng(11);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string kinds[] = {"", "\xba  frame", "text A", "text B"};
  int previous = 0;
  for (int round = 0; round < 3000; ++round) {
    ScreenImage image;
    for (int row = 1; row <= kRows; ++row) putRow(image, row, kinds[pick(0, 3)] + (pick(0, 2) ? "" : std::to_string(row)));
    image.cursorRow = pick(1, kRows);
    bool any = false;
    for (int row = 1; row <= kRows; ++row) any = any || (row != image.cursorRow && repeatsANeighbour(image, row));
    const int chosen = rowToLeaveOut(image, previous);
    ASSERT_GE(chosen, 1);
    ASSERT_LE(chosen, kRows);
    ASSERT_NE(chosen, image.cursorRow);
    if (any) {
      ASSERT_TRUE(repeatsANeighbour(image, chosen)) << "round " << round;
    }
    if (previous && previous != image.cursorRow && repeatsANeighbour(image, previous)) {
      ASSERT_EQ(chosen, previous);
    }
    previous = chosen;
  }
}

}  // namespace
}  // namespace talvero::tty
