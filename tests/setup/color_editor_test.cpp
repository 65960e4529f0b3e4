// The colour editor (choice 3).
#include <gtest/gtest.h>

#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

constexpr int kFg = 11, kTitle = 10, kHelp = 2;

TEST(SetupColorEditor, ScreenShowsTheValuesTheChartAndTheInstructions) {
  SetupSession s;
  s.term.type(" 3");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 32, 14), "TALVERO COLORS");
  EXPECT_EQ(s.attr(1, 32), kTitle);
  // The leading blanks line the labels up so that each value starts at column 48: 23 plus the 25
  // characters before the number. The cursor check at the end relies on this for the first field.
  const std::pair<int, const char*> labels[] = {
      {4, "Foreground Color (0-15): 11 "}, {6, " Background Color (0-7): 0 "},
      {8, "     Border Color (0-7): 0 "},  {10, "     Title Color (0-15): 10 "},
      {12, "    Prompt Color (0-15): 14 "}, {14, "      Help Color (0-15): 2 "}};
  for (const auto& [row, label] : labels) {
    const std::string expected(label);
    EXPECT_EQ(s.text(row, 23, static_cast<int>(expected.size())), expected) << row;
    EXPECT_EQ(s.attr(row, 23), kFg) << row;
  }
  // Numbers with one digit start at column 46 and those with two at 45, so the last digits and the
  // dashes stand under each other.
  const std::tuple<int, const char*, int, const char*> chart[] = {
      {16, "0 - Black", 46, "8 - Gray"},
      {17, "1 - Blue", 46, "9 - Light Blue"},
      {18, "2 - Green", 45, "10 - Light Green"},
      {19, "3 - Cyan", 45, "11 - Light Cyan"},
      {20, "4 - Red", 45, "12 - Light Red"},
      {21, "5 - Magenta", 45, "13 - Light Magenta"},
      {22, "6 - Brown", 45, "14 - Yellow"},
      {23, "7 - White", 45, "15 - High-intensity White"}};
  for (const auto& [row, left, rightColumn, right] : chart) {
    // Rows 16 to 23 hold colours 0 to 7 on the left and 8 to 15 on the right; row 18, for example,
    // pairs 2 with 10.
    const int color = row - 16;
    EXPECT_EQ(s.text(row, 12, 3), "[X]") << row;
    EXPECT_EQ(s.attr(row, 12), color) << row;
    EXPECT_EQ(s.text(row, 16, static_cast<int>(std::string(left).size())), left) << row;
    EXPECT_EQ(s.attr(row, 16), kFg) << row;
    EXPECT_EQ(s.text(row, 41, 3), "[X]") << row;
    EXPECT_EQ(s.attr(row, 41), color + 8) << row;
    EXPECT_EQ(s.text(row, rightColumn, static_cast<int>(std::string(right).size())), right)
        << row;
    EXPECT_EQ(s.attr(row, rightColumn), kFg) << row;
  }
  expectBox(s, 4, 1, 20, " INSTRUCTIONS ",
            {"Enter the color   ", "number for each of", "the menu colors.  ",
             std::string(18, ' '), "See the color     ", "chart below for a ",
             "description of    ", "the color numbers."},
            kHelp);
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.cursorColumn(), 48);
}

TEST(SetupColorEditor, RangesAndRulesBeepAndEditTheSameFieldAgain) {
  struct Case {
    const char* name;
    std::string keys;  // after choice 3; every field ends with Enter
    // The values stand in the order of the fields on the screen, with prompt before help. The last
    // record of the data file has these two the other way round.
    ColorScheme expected;
    std::size_t beeps;
  };
  // Background must differ from the foreground, while title, prompt and help must differ from the
  // background but may equal the foreground. A refused value stays in its field: in the title case
  // "0 " beeps, the bare Enter submits the same 0 and beeps again, and only "5 " is taken, which
  // makes two beeps.
  const Case cases[] = {
      {"Enter only", "\r\r\r\r\r\r", {11, 0, 0, 10, 14, 2}, 0},
      {"background 8", "\r8 \r1 \r\r\r\r\r", {11, 1, 0, 10, 14, 2}, 1},
      {"background equal to the foreground", "\r11\r1 \r\r\r\r\r", {11, 1, 0, 10, 14, 2}, 1},
      {"background checked against the new foreground", "5 \r5 \r0 \r\r\r\r\r",
       {5, 0, 0, 10, 14, 2}, 1},
      {"title equal to the background", "\r\r\r0 \r\r5 \r\r\r", {11, 0, 0, 5, 14, 2}, 2},
      {"prompt and help equal to the background", "\r\r\r\r0 \r9 \r0 \r7 \r",
       {11, 0, 0, 10, 9, 7}, 2},
      {"title, prompt, help equal to the foreground", "\r\r\r11\r11\r11\r",
       {11, 0, 0, 11, 11, 11}, 0},
      {"border 7 taken, 8 refused", "\r\r8 \r7 \r\r\r\r", {11, 0, 7, 10, 14, 2}, 1},
      {"7 over 11 gives 71", "7\r7 \r\r\r\r\r\r", {7, 0, 0, 10, 14, 2}, 1},
      {"two blanks give black, refused as background over black", "  \r\r1 \r\r\r\r\r",
       {0, 1, 0, 10, 14, 2}, 1},
      {"letters read as 0", "ab\r3 \r\r\r\r\r", {0, 3, 0, 10, 14, 2}, 0},
      {"negative refused", "-1\r11\r\r\r\r\r\r", {11, 0, 0, 10, 14, 2}, 1},
  };
  for (const Case& c : cases) {
    SetupSession s;
    s.putSampleFiles();
    s.term.type(" 3").type(c.keys);
    EXPECT_FALSE(s.run()) << c.name;
    EXPECT_EQ(s.program.config.colors, c.expected) << c.name;
    EXPECT_EQ(s.beeps(), c.beeps) << c.name;
    EXPECT_EQ(s.text(1, 35, 8), "TALVEROS") << c.name;
    // Passing through all six fields counts as a change, even in the case that presses only Enter.
    EXPECT_TRUE(s.program.flags.dataChanged) << c.name;
  }
}

TEST(SetupColorEditor, TheNewColoursTakeEffectWithTheNextScreen) {
  SetupSession s;
  // The fields get foreground 14, background 1, the border as it was, title 15, prompt 12 and help
  // 13. An attribute holds the background in its high four bits, so blue adds 0x10 to each text
  // colour.
  s.term.type(" 3").type("14\r1 \r\r15\r12\r13\r");
  EXPECT_FALSE(s.run());
  // Main menu: foreground 14 on blue, title 15, prompt 12.
  EXPECT_EQ(s.attr(4, 30), 0x10 | 14);
  EXPECT_EQ(s.attr(1, 35), 0x10 | 15);
  EXPECT_EQ(s.attr(23, 25), 0x10 | 12);
}

}  // namespace
}  // namespace talvero::testing
