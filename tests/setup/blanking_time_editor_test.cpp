// The display duration editor (choice 4).
#include <gtest/gtest.h>

#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

// The sample background is 0, so the attribute expected on the screen equals the text colour
// alone.
constexpr int kFg = 11, kTitle = 10, kHelp = 2;

// The minutes follow the blank after 99, with a second blank in front unless the sign takes that
// place: 10 gives " 99  10 2 14" and -5 gives " 99 -5 2 14".
std::string dataWithMinutes(int minutes) {
  return sampleDataEndingWith(" 99 " + std::string(minutes < 0 ? "" : " ") +
                              std::to_string(minutes) + " 2 14 \"Please enter your selection: \"");
}

TEST(SetupBlankingTimeEditor, ShowsTheMinutesBesideTheInstructions) {
  SetupSession s;
  s.term.type(" 4");
  // The keys run out while the field still waits for input, so run() returns false.
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 27, 23), "SCREEN DISPLAY DURATION");
  EXPECT_EQ(s.attr(1, 27), kTitle);
  EXPECT_EQ(s.text(6, 29, 30), " Display Duration: 10   (min) ");
  EXPECT_EQ(s.attr(6, 29), kFg);
  expectBox(s, 4, 1, 20, " INSTRUCTIONS ",
            {"Enter the number  ", "of minutes to     ", "wait before the   ",
             "screen is blanked ", "due to inactivity.", std::string(18, ' '),
             "Enter a 0 to never", "blank the screen. "},
            kHelp);
  EXPECT_EQ(s.cursorRow(), 6);
  // The label takes 19 columns from column 29, which puts the first cell of the field at column
  // 48.
  EXPECT_EQ(s.cursorColumn(), 48);
}

TEST(SetupBlankingTimeEditor, TheThreeCellsGiveTheMinutes) {
  struct Case {
    const char* name;
    int stored;
    std::string keys;
    int expected;
    std::size_t beeps;
  };
  // Typing replaces single cells and Enter reads all three. Over "10 " a 5 leaves "50 ", while 5
  // and two blanks leave "5  ".
  const Case cases[] = {
      {"Enter keeps 10", 10, "\r", 10, 0},
      {"Enter keeps 999", 999, "\r", 999, 0},
      {"5 over 10 gives 50", 10, "5\r", 50, 0},
      {"5 and two blanks give 5", 10, "5  \r", 5, 0},
      {"a stored negative loses its sign, shown outside the field", -5, "\r", 5, 0},
      {"four digits keep their first three", 1234, "\r", 123, 0},
      {"-5 typed is stored", 10, "-5\r", -5, 0},
      {"a blank field gives 0", 10, "   \r", 0, 0},
      {"0 never blanks", 10, "0  \r", 0, 0},
      {"a number too large beeps and the field is edited again", 10, "9E9\r7  \r", 7, 1},
  };
  for (const Case& c : cases) {
    SetupSession s;
    s.putSampleFiles();
    s.put("TALVERO.DAT", dataWithMinutes(c.stored));
    s.term.type(" 4").type(c.keys);
    EXPECT_FALSE(s.run()) << c.name;
    EXPECT_EQ(s.program.config.blankMinutes, c.expected) << c.name;
    EXPECT_EQ(s.beeps(), c.beeps) << c.name;
    // Leaving the editor marks the data as changed even when Enter kept the stored number.
    EXPECT_TRUE(s.program.flags.dataChanged) << c.name;
    EXPECT_EQ(s.text(1, 35, 8), "TALVEROS") << c.name;
  }
}

TEST(SetupBlankingTimeEditor, ANegativeValueShowsItsSignAtColumn47) {
  SetupSession s;
  s.put("TALVERO.DAT", dataWithMinutes(-5));
  s.term.type(" 4");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(6, 47, 3), "-5 ");
}

}  // namespace
}  // namespace talvero::testing
