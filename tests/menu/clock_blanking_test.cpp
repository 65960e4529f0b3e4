// The 12-hour clock, idle counting by changes of the minute, blanking, and F3, F4 and F5.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menu_run.h"
#include "support/screen_text.h"

namespace talvero::testing {
namespace {

// Plays timed keystrokes against the menu on a scripted terminal and checks row 1, the idle count,
// the blank screen and the boxes drawn by function keys. Steps are queued before menu.run() and
// play while it runs: atTime steps at a clock moment, whenIdle steps one after another as the menu
// waits for a key. The lambdas hold the test's locals by reference and share the menu's state, so
// the order of queueing is the order of the story. Checks after run() see the last screen.
std::int64_t at(int hour, int minute, int second = 0, int hundredths = 0) {
  return civilMs(1986, 7, 4, hour, minute, second, hundredths);
}

// A cell counts as black only as a blank (32) with attribute 0, so a space left in another
// attribute fails even if it would look black. The border must be 0 too, since the menu gives it a
// colour of its own.
bool isBlack(const ScreenImage& image) {
  for (const Cell& cell : image.cells) {
    if (cell != Cell{32, 0}) return false;
  }
  return image.border == 0;
}

std::string menuWithMinutes(int minutes) {
  const std::string end = " 99  " + std::to_string(minutes) + " 2 14 \"Go: \"";
  // The tests below rely on two of these numbers: the 3 in the first record comes back as the
  // border, and the 5 puts "1 - one" on row 5. The minutes under test follow the 99.
  return dataFile({R"( 11 1 3 10 "TITLE")", R"( 5 "1 - one")", R"( 0 "ONE")", end});
}

TEST(Clock, ClockTextIsTwelveHourWithAmOrPm) {
  struct Case {
    int hour, minute, second, hundredths;
    const char* expected;
  };
  // Hour 0 and hour 12 both read as 12. The last cases show the rounding to the nearest second:
  // 23:59:59.50 counts as midnight and gives 12:00 am, 10:59:59.60 gives 11:00 am.
  const std::vector<Case> cases = {
      {0, 5, 0, 0, "12:05 am"},  {0, 0, 0, 0, "12:00 am"},   {9, 30, 0, 0, "09:30 am"},
      {11, 59, 0, 0, "11:59 am"}, {12, 0, 0, 0, "12:00 pm"}, {13, 45, 0, 0, "01:45 pm"},
      {23, 59, 0, 0, "11:59 pm"}, {23, 59, 59, 50, "12:00 am"}, {10, 59, 59, 60, "11:00 am"},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.terminal.setClock(1986, 7, 4, c.hour, c.minute, c.second, c.hundredths);
    // clockText() is asked directly, without run(), so only the conversion is tested and not the
    // drawing on row 1.
    EXPECT_EQ(menu.program.clockText(), c.expected);
  }
}

TEST(Clock, RowOneFollowsTheMinuteAndCountsIdleMinutes) {
  MenuRun menu;
  menu.terminal.setIdleLimitMs(4LL * 60 * 1000);
  menu.writeFile("talvero.dat", kSampleDataFile);
  // At 10:00:59.50 the rounded time is just turning. The row has not been redrawn yet, so it still
  // shows the old minute and nothing is counted.
  menu.terminal.atTime(at(10, 0, 59, 50), [&] {
    EXPECT_EQ(menu.row(1).substr(71, 8), "10:00 am");
    EXPECT_EQ(menu.program.state.idleCount, 0);
  });
  menu.terminal.atTime(at(10, 1, 0, 50), [&] {
    EXPECT_EQ(menu.row(1).substr(0, 11), " 07-04-1986");
    EXPECT_EQ(menu.row(1).substr(71, 9), "10:01 am ");
    EXPECT_EQ(menu.program.state.idleCount, 1);
    EXPECT_EQ(menu.program.state.lastMinute, "10:01");
    // The prompt starts at column 25 and is 29 characters long, so 54 is the place right after it:
    // redrawing the clock must put the cursor back there.
    EXPECT_EQ(menu.terminal.image().cursorColumn, 54);
  });
  // The changes to 10:01, 10:02 and 10:03 make three, with no key between them.
  menu.terminal.atTime(at(10, 3, 0, 50), [&] { EXPECT_EQ(menu.program.state.idleCount, 3); });
  EXPECT_FALSE(menu.run());
}

// What counts is changes of the minute, not elapsed time. After the key at 10:00:30 the first
// change is 10:01 and the second 10:02, so a setting of one minute blanks after about 90 seconds.
TEST(Blanking, OneMinuteAfterAKeyAtHalfPastGoesBlankAtTheSecondChange) {
  MenuRun menu;
  menu.terminal.setIdleLimitMs(4LL * 60 * 1000);
  menu.writeFile("talvero.dat", menuWithMinutes(1));
  std::optional<std::int64_t> blankAt;
  menu.terminal.onPresent = [&](const ScreenImage& image) {
    // Only the first black picture is kept; later black ones would otherwise move the time
    // forward.
    if (!blankAt && isBlack(image)) blankAt = menu.terminal.now();
  };
  menu.terminal.atTime(at(10, 0, 30), [&] { menu.terminal.type("x"); });
  // A hundredth of a second before the rounded time turns to 10:02:00, the menu must still be
  // there.
  menu.terminal.atTime(at(10, 1, 59, 49), [&] { EXPECT_FALSE(blankAt); });
  menu.terminal.atTime(at(10, 3, 0), [&] {
    EXPECT_TRUE(isBlack(menu.terminal.image()));
    // A selection key only brings the menu back.
    menu.terminal.type("1");
  });
  menu.terminal.atTime(at(10, 3, 1, 50), [&] {
    EXPECT_FALSE(menu.program.state.helpShown);
    EXPECT_EQ(menu.row(5), overlay(frameRow(5), 30, "1 - one"));
    EXPECT_EQ(menu.row(1).substr(71, 8), "10:03 am");
    // Blanking set the border to 0, so bringing the menu back has to restore the border as well as
    // the cells.
    EXPECT_EQ(menu.terminal.image().border, 3);
  });
  EXPECT_FALSE(menu.run());
  // Stops here if the screen never went black, because the lines below read the value of blankAt.
  ASSERT_TRUE(blankAt);
  // The time text rounds to the nearest second, so it reads 10:02:00 from 10:01:59.50 on; the
  // loop notices at once.
  EXPECT_GE(*blankAt, at(10, 1, 59, 50));
  EXPECT_LE(*blankAt, at(10, 2, 0));
  // The 1 that woke the screen must not also have chosen the entry.
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kNoCommand);
}

TEST(Blanking, ZeroOrNegativeMinutesNeverBlankButF4Does) {
  struct Case {
    int minutes;
    bool pressF4;
    bool blanks;
  };
  // The last case is the control: with 2 minutes and no F4 the screen does blank, which shows that
  // the limit and the detector work, so the false results above mean something.
  const std::vector<Case> cases = {{0, false, false}, {-1, false, false}, {0, true, true},
                                   {-5, true, true}, {2, false, true}};
  for (const Case& c : cases) {
    MenuRun menu;
    menu.terminal.setIdleLimitMs(31LL * 60 * 1000);
    menu.writeFile("talvero.dat", menuWithMinutes(c.minutes));
    bool blanked = false;
    // The flag collects over the whole run, as a black picture may be followed by others.
    menu.terminal.onPresent = [&](const ScreenImage& image) { blanked |= isBlack(image); };
    if (c.pressF4) menu.terminal.atTime(at(10, 20), [&] { menu.terminal.press(keys::f(4)); });
    EXPECT_FALSE(menu.run());
    EXPECT_EQ(blanked, c.blanks) << c.minutes << (c.pressF4 ? " with F4" : "");
  }
}

TEST(Blanking, HelpBoxIsGoneAfterTheBlankAndF4WhileBlankChangesNothing) {
  MenuRun menu;
  menu.terminal.setIdleLimitMs(60 * 1000);
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.type(" "); });
  // Each step ten seconds after the one before: the menu sleeps until the next minute meanwhile.
  menu.terminal.whenIdle([&] {
    EXPECT_TRUE(menu.program.state.helpShown);
    menu.terminal.press(keys::f(4));
    // The time is taken inside the step, when it plays. Computed while queueing, it would count
    // from the start of the run.
    menu.terminal.atTime(menu.terminal.now() + 10000, [&] {
      EXPECT_TRUE(isBlack(menu.terminal.image()));
      menu.terminal.press(keys::f(4));
      menu.terminal.atTime(menu.terminal.now() + 10000, [&] {
        EXPECT_TRUE(isBlack(menu.terminal.image()));
        menu.terminal.type("2");
      });
    });
  });
  EXPECT_FALSE(menu.run());
  EXPECT_FALSE(menu.program.state.helpShown);
  // An F4 pressed on the black screen must not stay pending, or the menu would blank again right
  // after the key that brings it back.
  EXPECT_FALSE(menu.program.state.blankRequested);
  EXPECT_EQ(menu.row(4), frameRow(4));
  EXPECT_EQ(menu.row(7), overlay(frameRow(7), 30, "2 - Spreadsheet"));
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kNoCommand);
}

TEST(Blanking, F1WhileBlankAsksOnTheBlackScreen) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(4)); });
  menu.terminal.whenIdle([&] {
    EXPECT_TRUE(isBlack(menu.terminal.image()));
    menu.terminal.press(keys::f(1));
  });
  menu.terminal.whenIdle([&] {
    // The question is 22 characters from column 23, which puts the date field at column 45.
    EXPECT_EQ(rowText(menu.terminal.image(), 23, 23, 30), "* Please Enter Date:  07/04/86");
    EXPECT_EQ(menu.attribute(23, 25), 14);  // on the black background
    EXPECT_EQ(menu.row(22), padded(""));
    menu.terminal.type("\r");
  });
  menu.terminal.whenIdle([&] {
    // The date reaches row 1 and the prompt row 23; the rest stays black until a key.
    EXPECT_EQ(menu.row(1), padded(" 07-04-1986"));
    EXPECT_EQ(menu.row(2), padded(""));
    EXPECT_EQ(menu.row(23), padded(std::string(24, ' ') + "Please enter your selection: "));
    menu.terminal.type("x");
  });
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.row(7), overlay(frameRow(7), 30, "2 - Spreadsheet"));
}

TEST(FunctionKeys, F3HidesDateAndTimeAndF3AgainShowsThemAtOnce) {
  MenuRun menu;
  menu.terminal.setIdleLimitMs(3LL * 60 * 1000);
  menu.writeFile("talvero.dat", kSampleDataFile);
  const std::string title = std::string(22, ' ') + "MAIN MENU";
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(3)); });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.row(1), overlay(std::string(80, ' '), 12, title));
    EXPECT_EQ(menu.attribute(1, 2), 11);
    EXPECT_TRUE(menu.program.state.clockHidden);
    // The count is -1 right after F3, 1 once the minute has changed to 10:01, and 0 after the
    // second F3 has redrawn row 1.
    EXPECT_EQ(menu.program.state.idleCount, -1);
    menu.terminal.type(" ");
  });
  menu.terminal.whenIdle([&] {
    EXPECT_TRUE(menu.program.state.helpShown);  // the clock stays hidden with the help box
    EXPECT_EQ(menu.row(1), overlay(std::string(80, ' '), 12, title));
  });
  menu.terminal.atTime(at(10, 1, 30), [&] {
    EXPECT_EQ(menu.row(1).substr(71, 8), "        ");  // still hidden, but counted
    EXPECT_EQ(menu.program.state.idleCount, 1);
    menu.terminal.press(keys::f(3));
  });
  menu.terminal.atTime(at(10, 1, 31, 50), [&] {
    // Only a second and a half after the key, well before the next change of the minute, so F3
    // itself must have drawn the date at column 1 and the time at column 72.
    EXPECT_EQ(menu.row(1), overlay(overlay(overlay(std::string(80, ' '), 1, " 07-04-1986"), 12,
                                           title),
                                   72, "10:01 am"));
    EXPECT_EQ(menu.program.state.idleCount, 0);
  });
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.row(4), overlay(frameRow(4), 1, helpBoxRows()[0]));
}

TEST(FunctionKeys, F5DrawsTheNoticeBoxAndKeepsTheHelpState) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(5)); });
  menu.terminal.whenIdle([&] {
    const auto box = helpBoxRows();
    EXPECT_EQ(menu.row(4).substr(0, 22), box[0]);
    EXPECT_EQ(menu.row(5).substr(0, 22), "\xB3    TALVERO Menu    \xB3");
    EXPECT_EQ(menu.row(8).substr(0, 22), "\xB3The TALVERO project \xB3");
    EXPECT_EQ(menu.row(12).substr(0, 22), "\xB3share it with others\xB3");
    EXPECT_EQ(menu.row(16).substr(0, 22), box[12]);
    EXPECT_EQ(menu.attribute(8, 5), 2);
    EXPECT_FALSE(menu.program.state.helpShown);
    EXPECT_EQ(menu.terminal.image().cursorRow, 23);
    EXPECT_EQ(menu.terminal.image().cursorColumn, 54);
    // Help was not shown, so the next toggle draws the help box over the notice.
    menu.terminal.type(" ");
  });
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.row(5).substr(0, 22), helpBoxRows()[1]);
}

TEST(FunctionKeys, F5DuringThePasswordQuestionKeepsTheDotsInPlace) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.type("bk"); });
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(5)); });
  menu.terminal.whenIdle([&] { menu.terminal.type("e"); });
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.row(8).substr(0, 22), "\xB3The TALVERO project \xB3");
  // Of the three letters typed, b opens the question, and k and e give the two dots. The text is
  // 25 characters from column 23, so the dots stand at 48 and 49 and the cursor at 50, although F5
  // drew a box in between.
  EXPECT_EQ(menu.row(23), overlay(frameRow(23), 23, "* Please enter password: .."));
  EXPECT_EQ(menu.attribute(23, 49), 11);
  EXPECT_EQ(menu.terminal.image().cursorColumn, 50);
}

}  // namespace
}  // namespace talvero::testing
