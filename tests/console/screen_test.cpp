/*
 * Checks how text, control codes, colours and cursor moves change the console's 25 by 80 screen
 * image. Text is placed from the cursor and wraps or scrolls, with rows 1 to 24 scrolling and row
 * 25 staying put. Colours set earlier apply to what is written, cleared or scrolled in later. A
 * step given a value out of range fails and leaves the state as it was, which the tests see by
 * setting a handler that resumes.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/scripted_terminal.h"
#include "support/screen_text.h"

namespace talvero {
namespace {

using testing::padded;
using testing::rowText;

class ScreenTest : public ::testing::Test {
 protected:
  ScriptedTerminal term;
  Console con{term};
  // This is the console's own image, which changes with each write; what the terminal shows can
  // lag behind until the console passes it on.
  const ScreenImage& screen() const { return con.screen(); }
  // Numbers each row's first cell so that scrolling can be seen.
  void markRows() {
    for (int row = 1; row <= 25; ++row) {
      con.setCursor(row, 1);
      // Row 1 gets 'A', row 24 'X' and row 25 'Y'. One character in column 1 does not fill a row,
      // so marking scrolls nothing.
      con.writeText(std::string(1, static_cast<char>('A' + row - 1)));
    }
  }
};

TEST_F(ScreenTest, StartsBlankWhiteOnBlackWithHiddenCursorAtHome) {
  for (const Cell& cell : screen().cells) EXPECT_EQ(cell, (Cell{32, 7}));
  EXPECT_EQ(con.cursorRow(), 1);
  EXPECT_EQ(con.cursorColumn(), 1);
  EXPECT_FALSE(con.cursorVisible());
  EXPECT_EQ(con.border(), 0);
}

TEST_F(ScreenTest, TextThatDoesNotFitStartsOnTheNextRow) {
  con.setCursor(5, 75);
  // Columns 75 to 80 hold six characters and the text has ten, so all of it moves to row 6 and
  // none is split off.
  con.writeText("ABCDEFGHIJ");
  EXPECT_EQ(rowText(screen(), 5), padded(""));
  EXPECT_EQ(rowText(screen(), 6), padded("ABCDEFGHIJ"));
  EXPECT_EQ(con.cursorRow(), 6);
  EXPECT_EQ(con.cursorColumn(), 11);
}

TEST_F(ScreenTest, TextThatExactlyFillsTheRowStaysOnIt) {
  con.setCursor(5, 75);
  con.writeText("ABCDEF");
  EXPECT_EQ(rowText(screen(), 5, 75, 6), "ABCDEF");
  EXPECT_EQ(con.cursorRow(), 6);
  EXPECT_EQ(con.cursorColumn(), 1);
}

TEST_F(ScreenTest, LongTextStartsInColumnOneAndRunsOn) {
  con.setCursor(3, 10);
  // No row could hold 85 characters, yet the text still leaves row 3 first, then fills row 4 and
  // puts the last 5 in row 5.
  con.writeText(std::string(85, 'x'));
  EXPECT_EQ(rowText(screen(), 3), padded(""));
  EXPECT_EQ(rowText(screen(), 4), std::string(80, 'x'));
  EXPECT_EQ(rowText(screen(), 5), padded("xxxxx"));
}

TEST_F(ScreenTest, LastCellOfRow24ScrollsRowsOneTo24Only) {
  markRows();
  con.setCursor(24, 80);
  // Filling the last cell wraps the cursor off row 24, which scrolls at once. This 'X' ends in
  // column 80 of row 23; the 'X' in column 1 there is the mark of row 24.
  con.writeText("X");
  EXPECT_EQ(screen().at(23, 80).character, 'X');
  EXPECT_EQ(screen().at(1, 1).character, 'B');   // row 1 lost
  EXPECT_EQ(screen().at(23, 1).character, 'X');  // row 24 moved up
  EXPECT_EQ(rowText(screen(), 24), padded(""));
  EXPECT_EQ(screen().at(25, 1).character, 'Y');  // row 25 untouched
  EXPECT_EQ(con.cursorRow(), 24);
  EXPECT_EQ(con.cursorColumn(), 1);
}

TEST_F(ScreenTest, LineEndOnRow25ScrollsRowsOneTo24AndLandsOnRow24) {
  markRows();
  con.setCursor(25, 10);
  con.writeLine("A");
  EXPECT_EQ(screen().at(25, 10).character, 'A');
  EXPECT_EQ(screen().at(25, 1).character, 'Y');
  EXPECT_EQ(screen().at(1, 1).character, 'B');
  EXPECT_EQ(con.cursorRow(), 24);
  EXPECT_EQ(con.cursorColumn(), 1);
}

TEST_F(ScreenTest, ScrollBringsInABlankRowInTheCurrentAttribute) {
  con.setColors(14, 1);
  con.setCursor(24, 1);
  con.writeLine("");
  EXPECT_EQ(screen().at(24, 40), (Cell{32, 0x1E}));
}

TEST_F(ScreenTest, CursorPositionsOutOfRangeFailWithFive) {
  // Row 25 is still valid, and this position is the one each failing call below must leave
  // unchanged.
  EXPECT_TRUE(con.setCursor(25, 1));
  struct Case { int row, column; };
  for (Case c : {Case{26, 1}, Case{0, 1}, Case{1, 81}, Case{1, 0}}) {
    bool handled = false;
    con.setFailureHandler([&] {
      handled = con.currentFailure().number == 5;
      con.resumeNext();
    });
    EXPECT_FALSE(con.setCursor(c.row, c.column)) << c.row << "," << c.column;
    EXPECT_TRUE(handled);
    EXPECT_EQ(con.cursorRow(), 25);
    EXPECT_EQ(con.cursorColumn(), 1);
  }
}

TEST_F(ScreenTest, ColoursFormTheAttribute) {
  struct Case { int fg, bg; std::uint8_t attribute; };
  // A foreground above 15 sets the blink bit: 30 is 16 + 14, so with background 1 it gives 128 +
  // 16 + 14 = 158. Only the background's low three bits count: 9 becomes 1, and 16 + 7 = 23.
  for (Case c : {Case{14, 1, 30}, Case{30, 1, 158}, Case{7, 9, 23}, Case{15, 0, 15}}) {
    con.setColors(c.fg, c.bg);
    con.setCursor(1, 1);
    con.writeText("A");
    EXPECT_EQ(con.cellAttribute(1, 1), c.attribute) << c.fg << "/" << c.bg;
  }
}

TEST_F(ScreenTest, ColourOutOfRangeFailsAndChangesNothing) {
  con.setColors(14, 1, 3);
  // The plus signs turn the lambdas into plain function pointers, since a list needs one common
  // type.
  for (auto bad : {+[](Console& c) { return c.setColors(32); },
                   +[](Console& c) { return c.setColors(7, 16); },
                   +[](Console& c) { return c.setColors(7, 0, 16); },
                   +[](Console& c) { return c.setColors(-1, 0, 0); }}) {
    con.setFailureHandler([&] { con.resumeNext(); });
    EXPECT_FALSE(bad(con));
    EXPECT_EQ(con.currentAttribute(), 30);
    EXPECT_EQ(con.border(), 3);
  }
}

TEST_F(ScreenTest, ClearScreenUsesTheCurrentAttributeAndKeepsCursorVisibility) {
  con.setCursor(10, 10, 1);
  con.setColors(2, 4);
  con.clearScreen();
  EXPECT_EQ(screen().at(25, 80), (Cell{32, 0x42}));
  EXPECT_EQ(con.cursorRow(), 1);
  EXPECT_EQ(con.cursorColumn(), 1);
  EXPECT_TRUE(con.cursorVisible());
}

TEST_F(ScreenTest, NumberLinesHaveASignPlaceAndATrailingBlank) {
  con.writeNumberLine(0);
  con.writeNumberLine(-12);
  con.writeNumberLine(7);
  EXPECT_EQ(rowText(screen(), 1), padded(" 0 "));
  EXPECT_EQ(rowText(screen(), 2), padded("-12 "));
  EXPECT_EQ(rowText(screen(), 3), padded(" 7 "));
  EXPECT_EQ(con.cursorRow(), 4);
  EXPECT_EQ(con.cursorColumn(), 1);
  con.setCursor(1, 79);  // " 7 " needs three cells: two are left, so it moves on
  con.writeNumberLine(7);
  // The three cells of " 7 " cover "-12", and the fourth cell of the old text was already blank.
  EXPECT_EQ(rowText(screen(), 2), padded(" 7 "));
}

TEST_F(ScreenTest, ControlCodesMoveTheCursorTabBeepAndClear) {
  con.setCursor(3, 1);
  con.writeText("\x1d");
  EXPECT_EQ(con.cursorRow(), 2);
  EXPECT_EQ(con.cursorColumn(), 80);
  con.setCursor(3, 80);
  con.writeText("\x1c");
  EXPECT_EQ(con.cursorRow(), 4);
  EXPECT_EQ(con.cursorColumn(), 1);
  con.setCursor(1, 1);
  con.writeText("\x1d");
  EXPECT_EQ(con.cursorRow(), 1);
  EXPECT_EQ(con.cursorColumn(), 1);

  con.setCursor(5, 1);
  // Tab stops are 8 columns apart, at 9, 17 and so on: "ab" ends in column 2, so 'c' lands in 9
  // and 'd' in 17.
  con.writeText("ab\tc\td");
  EXPECT_EQ(rowText(screen(), 5), padded("ab      c       d"));
  con.setCursor(6, 9);
  con.writeText("\t");  // at least one blank, even from a tab stop
  EXPECT_EQ(con.cursorColumn(), 17);

  con.setCursor(7, 5);
  con.writeText("x\ry\nz");
  EXPECT_EQ(rowText(screen(), 7, 5, 1), "x");
  EXPECT_EQ(rowText(screen(), 8, 1, 1), "y");
  EXPECT_EQ(rowText(screen(), 9, 1, 1), "z");

  con.writeText("\x07");
  EXPECT_EQ(term.beeps().size(), 1u);
  // The cursor is still just behind the 'z' in column 1: a beep neither draws nor moves.
  EXPECT_EQ(con.cursorColumn(), 2);

  con.writeText("\x0c");
  EXPECT_EQ(rowText(screen(), 7), padded(""));
  EXPECT_EQ(con.cursorRow(), 1);

  con.setCursor(2, 2);
  // The length is given because the text ends in a zero character, which would otherwise be cut
  // off. These four codes are drawn as characters and not acted on.
  con.writeText(std::string("\x01\x1b\xff\x00", 4));
  EXPECT_EQ(screen().at(2, 2).character, 1);
  EXPECT_EQ(screen().at(2, 3).character, 27);
  EXPECT_EQ(screen().at(2, 4).character, 255);
  EXPECT_EQ(screen().at(2, 5).character, 0);
}

TEST_F(ScreenTest, CellsOutOfRangeFail) {
  con.setFailureHandler([&] { con.resumeNext(); });
  EXPECT_EQ(con.cellCharacter(26, 1), 0);
  EXPECT_EQ(con.currentFailure().number, 5);
  con.setCursor(25, 80);
  // The last cell of row 25 can be written without a scroll carrying the character away.
  con.writeText("Q");
  EXPECT_EQ(con.cellCharacter(25, 80), 'Q');
}

}  // namespace
}  // namespace talvero
