// Date and time entry on the message line, the 12-hour to 24-hour conversion, and the start-up
// date check with the date file TALVERO.dte.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menu_run.h"
#include "support/screen_text.h"

namespace talvero::testing {
namespace {

// Answers the date and time questions on row 23 with scripted keys, then checks the clock, row 1
// and the date file TALVERO.dte. A clock at 01-01-1980 brings both questions at the start, date
// first; otherwise F1 opens the date and F2 the time. Each whenIdle step plays when the menu next
// waits for a key, so a question more or less shifts the steps behind it. A refused entry leaves a
// pause with a copy of the screen in terminal.pauses, so an empty list there means that nothing
// was refused.
std::string question(std::string_view text, std::string_view field) {
  return overlay(frameRow(23), 23, "* " + std::string(text) + std::string(field));
}

TEST(DateTimeEntry, ToTwentyFourHour) {
  struct Case {
    const char* field;
    const char* expected;
  };
  // pm adds 12 except to hour 12, and 12 am becomes 00. The odd fields show that nothing is
  // checked here: -9 + 12 gives " 3", and 99 + 12 = 111 keeps its last two digits, 11. A suffix in
  // mixed case or left blank returns the field unchanged.
  const std::vector<Case> cases = {
      {"03:15 pm", "15:15"}, {"12:30 pm", "12:30"}, {"12:05 am", "00:05"},
      {"09:45 am", "09:45"}, {"11:00 PM", "23:00"}, {"12:00 AM", "00:00"},
      {"00:10 pm", "12:10"}, {" 3:15 pm", "15:15"}, {"-9:00 pm", " 3:00"},
      {"07:00 Pm", "07:00 Pm"}, {"07:00   ", "07:00   "}, {"99:00 pm", "11:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuProgram::toTwentyFourHour(c.field), c.expected) << c.field;
}

// Start with the clock at 01-01-1980: the date file's date is proposed, then the time is asked.
TEST(StartupDate, TheDateFileIsProposedAndWrittenOnlyWhenChanged) {
  struct Case {
    const char* name;
    std::optional<std::string> dateFile;
    std::string fieldShown;
    std::string keys;
    std::optional<std::string> fileAfter;
    std::string dateAfter;
  };
  // A written file ends in \x1a and the prepared ones do not, so the missing \x1a in the unchanged
  // case proves that the file was left alone. 12-25-85 names the same day but another text, so it
  // is written anew. Without a usable date 01/02/80 is proposed, a date on which the question is
  // not asked again. Typed digits skip the slashes, and 0704 leaves the proposed year.
  const std::vector<Case> cases = {
      {"no date file", std::nullopt, "01/02/80", "\r", "01-02-1980\r\n\x1a", "01-02-1980"},
      {"unchanged date is not written", "12-25-1985\r\n", "12/25/85", "\r", "12-25-1985\r\n",
       "12-25-1985"},
      {"changed date is written", "12-25-1985\r\n", "12/25/85", "1226\r", "12-26-1985\r\n\x1a",
       "12-26-1985"},
      {"two-digit year is written back in four", "12-25-85\r\n", "12/25/85", "\r",
       "12-25-1985\r\n\x1a", "12-25-1985"},
      {"empty date file", "", "01/02/80", "0704\r", "07-04-1980\r\n\x1a", "07-04-1980"},
      {"invalid date in the file", "13/45/85\r\n", "01/02/80", "\r", "01-02-1980\r\n\x1a",
       "01-02-1980"},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.terminal.setClock(1980, 1, 1, 10, 0, 0);
    menu.writeFile("talvero.dat", kSampleDataFile);
    // No value means that no file exists; an empty string makes an empty file, which is a case of
    // its own.
    if (c.dateFile) menu.writeFile("TALVERO.dte", *c.dateFile);
    menu.terminal.whenIdle([&] {
      EXPECT_EQ(menu.row(23), question("Please Enter Date:  ", c.fieldShown)) << c.name;
      EXPECT_EQ(menu.attribute(23, 45), 11) << c.name;
      EXPECT_TRUE(menu.terminal.image().cursorVisible) << c.name;
      // The field starts at column 45: 23 for the star, then 22 characters of question. The cursor
      // waits on its first character.
      EXPECT_EQ(menu.terminal.image().cursorColumn, 45) << c.name;
      menu.terminal.type(c.keys);
    });
    menu.terminal.whenIdle([&] {
      EXPECT_EQ(menu.row(23), question("Please Enter Time:  ", "10:00 am")) << c.name;
      menu.terminal.type("\r");
    });
    menu.terminal.whenIdle([&] {
      EXPECT_EQ(menu.row(1).substr(0, 11), " " + c.dateAfter) << c.name;
      EXPECT_EQ(menu.row(1).substr(71, 8), "10:00 am") << c.name;
      EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Please enter your selection: "))
          << c.name;
      // The cursor shows only while a field is edited and is hidden again at the selection prompt.
      EXPECT_FALSE(menu.terminal.image().cursorVisible) << c.name;
    });
    EXPECT_FALSE(menu.run()) << c.name;
    EXPECT_EQ(menu.console.dateText(), c.dateAfter) << c.name;
    // Both sides are optional, so a file that is missing when one is expected fails here as well.
    EXPECT_EQ(menu.readFile("TALVERO.dte"), c.fileAfter) << c.name;
    EXPECT_TRUE(menu.terminal.pauses.empty()) << c.name;
  }
}

TEST(StartupDate, RefusedEntriesShowTheErrorMarkAndAskAgain) {
  MenuRun menu;
  menu.terminal.setClock(1980, 1, 1, 10, 0, 0);
  menu.writeFile("talvero.dat", kSampleDataFile);
  // Function keys are not bound yet: F1 reads as a blank, which the field takes.
  menu.terminal.whenIdle([&] { menu.terminal.type("134585\r"); });
  menu.terminal.whenIdle([&] {
    // After a refusal the proposal is back in the field, not the refused 13/45/85.
    EXPECT_EQ(menu.row(23), question("Please Enter Date:  ", "01/02/80"));
    menu.terminal.press(keys::f(1)).type("\r");
  });
  // Answers the date question for the third time; only this entry is accepted, and the time
  // question follows.
  menu.terminal.whenIdle([&] { menu.terminal.type("0102\r"); });
  menu.terminal.whenIdle([&] { menu.terminal.type("0700Pm\r"); });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.row(23), question("Please Enter Time:  ", "10:00 am"));
    menu.terminal.type("0315pm\r");
  });
  std::string timeAfterEntry;
  // Read in a step right after the entry, because the clock runs on until the run ends.
  menu.terminal.whenIdle([&] { timeAfterEntry = menu.console.timeText(); });
  EXPECT_FALSE(menu.run());
  // The loop below indexes three pauses, so another number must stop the test here.
  ASSERT_EQ(menu.terminal.pauses.size(), 3u);
  const std::vector<std::string> refused = {"13/45/85", " 1/02/80", "07:00 Pm"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& pause = menu.terminal.pauses[i];
    EXPECT_EQ(pause.ms, 400) << i;
    // The pause holds the screen as it was when the error mark stood there, so the refused text
    // can still be read although the field has since been refilled.
    EXPECT_EQ(rowText(pause.screen, 23, 45, 8), refused[i]) << i;
    // The mark stands at column 57, four columns after the end of the field (45 + 8 = 53).
    EXPECT_EQ(rowText(pause.screen, 23, 57, 5), "Error") << i;
  }
  EXPECT_EQ(menu.console.dateText(), "01-02-1980");
  EXPECT_EQ(timeAfterEntry.substr(0, 5), "15:15");
  EXPECT_EQ(menu.row(1).substr(71, 8), "03:15 pm");
  EXPECT_EQ(menu.readFile("TALVERO.dte"), "01-02-1980\r\n\x1a");
}

// Control characters would act on the screen when echoed (12 clears it, 10 on row 24 scrolls);
// the field ignores them.
TEST(StartupDate, ControlCharactersAreIgnoredInTheFields) {
  MenuRun menu;
  menu.terminal.setClock(1980, 1, 1, 10, 0, 0);
  menu.writeFile("talvero.dat", kSampleDataFile);
  // The literal is cut in pieces because a hex escape takes in the digits after it: \x1b followed
  // directly by 07 would be read as one number. What remains for the field is 0704.
  menu.terminal.whenIdle([&] { menu.terminal.type("\x0c\t\x1b" "07\x07" "04\r"); });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.row(23), question("Please Enter Time:  ", "10:00 am"));
    // An echoed 12 would have cleared this row.
    EXPECT_EQ(menu.row(5), overlay(frameRow(5), 30, "1 - Telecommunications"));
    menu.terminal.type("\x0c\r");
  });
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.console.dateText(), "07-04-1980");
  EXPECT_TRUE(menu.terminal.pauses.empty());
  EXPECT_TRUE(menu.terminal.beeps().empty());
  // The frame's corner is still on row 2, so nothing has scrolled the screen.
  EXPECT_EQ(menu.row(2).substr(1, 1), "\xc9");
}

TEST(StartupDate, NotAskedOnAnyOtherDate) {
  MenuRun menu;
  // One day after the date that brings the questions, the menu goes straight to the prompt and
  // creates no date file.
  menu.terminal.setClock(1980, 1, 2, 10, 0, 0);
  menu.writeFile("talvero.dat", kSampleDataFile);
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Please enter your selection: "));
  EXPECT_FALSE(menu.readFile("TALVERO.dte"));
}

TEST(DateTimeKeys, F1AndF2ReadAsBlanksDuringTheDateEntry) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(1)); });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.row(23), question("Please Enter Date:  ", "07/04/86"));
    menu.terminal.press({keys::f(1), keys::f(2)});
  });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.row(23), question("Please Enter Date:  ", "  /04/86"));
    // Two blanks fill columns 45 and 46; the cursor then steps over the slash at 47 and stands at
    // 48.
    EXPECT_EQ(menu.terminal.image().cursorColumn, 48);
    // Two steps left lead from 48 over the slash to 46 and on to 45, where 07 replaces the blanks.
    menu.terminal.press({keys::left(), keys::left()}).type("07\r");
  });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Please enter your selection: "));
    EXPECT_EQ(menu.console.dateText(), "07-04-1986");
    EXPECT_EQ(menu.program.state.idleCount, 0);
    // F1 has to open the question again here; had it stayed a blank after the entry, the next step
    // would not find the date field.
    menu.terminal.press(keys::f(1));  // on again after the entry
  });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.row(23), question("Please Enter Date:  ", "07/04/86"));
  });
  EXPECT_FALSE(menu.run());
  EXPECT_TRUE(menu.terminal.pauses.empty());
  EXPECT_FALSE(menu.readFile("TALVERO.dte"));
}

// The date or time accepted as shown sets nothing: the clock runs on with its seconds. Another
// text sets the clock, the time at the start of its minute.
TEST(DateTimeKeys, AnUnchangedTextSetsNothing) {
  struct Case {
    int key;
    const char* typed;
    const char* dateAfter;
    const char* timeAfter;
  };
  // The start at 42 seconds makes a needless setting visible: an accepted 10:00 am would turn
  // 10:00:42 into 10:00:00. The changed time 10:05 does start at second 0, while a changed date
  // leaves the time as it was.
  const Case cases[] = {
      {2, "\r", "07-04-1986", "10:00:42"},
      {1, "\r", "07-04-1986", "10:00:42"},
      {2, "1005\r", "07-04-1986", "10:05:00"},
      {1, "0705\r", "07-05-1986", "10:00:42"},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.terminal.setClock(1986, 7, 4, 10, 0, 42);
    menu.writeFile("talvero.dat", kSampleDataFile);
    menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(c.key)); });
    menu.terminal.whenIdle([&] {
      menu.terminal.type(c.typed);
      // Queued from within the step, after the keys are typed, so it plays once the menu has
      // handled the entry.
      menu.terminal.whenIdle([&] {
        EXPECT_EQ(menu.console.dateText(), c.dateAfter) << "F" << c.key << " " << c.typed;
        EXPECT_EQ(menu.console.timeText(), c.timeAfter) << "F" << c.key << " " << c.typed;
      });
    });
    EXPECT_FALSE(menu.run());
    EXPECT_TRUE(menu.terminal.pauses.empty());
  }
}

TEST(DateTimeKeys, F2IsOffDuringTheTimeEntryAndTheTextRetypedAsShownSetsNothing) {
  MenuRun menu;
  menu.terminal.setClock(1986, 7, 4, 10, 0, 42);
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(2)); });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.row(23), question("Please Enter Time:  ", "10:00 am"));
    menu.terminal.press(keys::f(2));
  });
  menu.terminal.whenIdle([&] {
    // F2 counts as a blank and overwrites the first digit instead of opening the question again.
    EXPECT_EQ(menu.row(23), question("Please Enter Time:  ", " 0:00 am"));
    // One step left and a 1 restore 10:00 am. The final text is what counts, not whether keys were
    // pressed, so the seconds at 42 survive.
    menu.terminal.press(keys::left()).type("1\r");
  });
  menu.terminal.whenIdle([&] {
    EXPECT_EQ(menu.console.timeText(), "10:00:42");
    EXPECT_EQ(menu.program.state.idleCount, -1);
    EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Please enter your selection: "));
  });
  EXPECT_FALSE(menu.run());
}

TEST(DateTimeKeys, F1WithTheClockHiddenStillWritesTheDate) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(3)); });
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(1)); });
  menu.terminal.whenIdle([&] { menu.terminal.type("0705\r"); });
  EXPECT_FALSE(menu.run());
  // F3 hid both parts of row 1, but the date entry writes the date there all the same; only the
  // time stays hidden.
  EXPECT_EQ(menu.row(1).substr(0, 11), " 07-05-1986");
  EXPECT_EQ(menu.row(1).substr(71, 8), "        ");
}

TEST(DateTimeKeys, ActionsWaitForTheEndOfTheErrorPause) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(1)); });
  menu.terminal.whenIdle([&] {
    // Queued before the typing, since the error pause starts with the Enter. The pause lasts 400
    // ms, so F3 falls in its middle.
    menu.terminal.atTime(menu.terminal.now() + 200, [&] { menu.terminal.press(keys::f(3)); });
    // 13 replaces only the month, which makes 13/04/86, a date that is refused.
    menu.terminal.type("13\r");
  });
  menu.terminal.whenIdle([&] {
    EXPECT_TRUE(menu.program.state.clockHidden);
    menu.terminal.type("\r");
  });
  EXPECT_FALSE(menu.run());
  ASSERT_EQ(menu.terminal.pauses.size(), 1u);
  // The time is still on the pause's screen, so F3 did not act before the pause; the step above
  // finds the clock hidden afterwards.
  EXPECT_EQ(rowText(menu.terminal.pauses[0].screen, 1, 72, 8), "10:00 am");
  EXPECT_EQ(rowText(menu.terminal.pauses[0].screen, 23, 57, 5), "Error");
  EXPECT_EQ(menu.console.dateText(), "07-04-1986");
}

}  // namespace
}  // namespace talvero::testing

namespace talvero::testing {
namespace {

// F1 proposes today's date with a two-digit year; Enter keeps it, in this century as in the last.
TEST(DateTimeKeys, F1ThenEnterKeepsTodaysDateInEveryCentury) {
  struct Case {
    int year;
    const char* field;
    const char* typed;
    const char* dateAfter;
  };
  // The unchanged proposal keeps the century of the clock, so 79 stays 2079. A changed year is
  // read by its two digits alone: 00 gives 2000 and 80 gives 1980, even with the clock in 2026.
  const Case cases[] = {
      {2026, "12/20/26", "\r", "12-20-2026"},
      {1999, "12/20/99", "\r", "12-20-1999"},
      {2079, "12/20/79", "\r", "12-20-2079"},
      {2026, "12/20/26", "0101" "00\r", "01-01-2000"},
      {2026, "12/20/26", "0101" "80\r", "01-01-1980"},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.terminal.setClock(c.year, 12, 20, 10, 0, 0);
    menu.writeFile("talvero.dat", kSampleDataFile);
    menu.terminal.whenIdle([&] { menu.terminal.press(keys::f(1)); });
    menu.terminal.whenIdle([&] {
      EXPECT_EQ(menu.row(23), question("Please Enter Date:  ", c.field)) << c.field;
      menu.terminal.type(c.typed);
    });
    EXPECT_FALSE(menu.run());
    EXPECT_TRUE(menu.terminal.pauses.empty()) << c.typed << ": refused";
    EXPECT_EQ(menu.console.dateText(), c.dateAfter);
    // Row 1 must show the full year, as the field's two digits cannot tell the centuries apart.
    EXPECT_EQ(menu.row(1).substr(0, 11), std::string(" ") + c.dateAfter);
    EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Please enter your selection: "));
  }
}

// Row 1 turns to the new day with the clock: the minute turns at 23:59:59.50 by the rounded time,
// and so does the date beside it.
TEST(Clock, DateAndTwelveOClockTurnTogetherAtMidnight) {
  MenuRun menu;
  menu.terminal.setClock(2026, 12, 31, 23, 59, 30);
  // From 23:59:30 this reaches past the last step, which plays at 00:00:00.50.
  menu.terminal.setIdleLimitMs(60 * 1000);
  menu.writeFile("talvero.dat", kSampleDataFile);
  const std::int64_t turn = civilMs(2026, 12, 31, 23, 59, 59, 50);
  // Ten milliseconds on either side of the turn: date and time must both be old before it and both
  // new after it, never one without the other.
  menu.terminal.atTime(turn - 10, [&] {
    EXPECT_EQ(menu.row(1).substr(0, 11), " 12-31-2026");
    EXPECT_EQ(menu.row(1).substr(71, 8), "11:59 pm");
  });
  menu.terminal.atTime(turn + 10, [&] {
    EXPECT_EQ(menu.row(1).substr(0, 11), " 01-01-2027");
    EXPECT_EQ(menu.row(1).substr(71, 8), "12:00 am");
  });
  // Half a second after the real midnight the clock's own date has changed too. The date must stay
  // 01-01-2027 and not be moved on a second time by the rounding.
  menu.terminal.atTime(turn + 1000, [&] {
    EXPECT_EQ(menu.row(1).substr(0, 11), " 01-01-2027");
    EXPECT_EQ(menu.row(1).substr(71, 8), "12:00 am");
  });
  EXPECT_FALSE(menu.run());
}

}  // namespace
}  // namespace talvero::testing
