/*
 * Checks the console's date and time, read as text and set from text, against a scripted clock.
 * Each test puts the clock at a chosen moment, calls the console and reads the texts back. Refused
 * input reaches the fixture's failure handler, which counts it and lets the call return false, so
 * a test compares that count with the number of bad inputs it gave.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/scripted_terminal.h"

namespace talvero {
namespace {

// `term` must stay declared before `con`, which is built on it: members are made in this order and
// destroyed in reverse.
class ClockTest : public ::testing::Test {
 protected:
  ScriptedTerminal term;
  Console con{term};
  int failures = 0;
  void SetUp() override {
    con.setFailureHandler([&] {
      ++failures;
      EXPECT_EQ(con.currentFailure().number, 5);
      // Resuming lets the failed call return to the test, so one loop can try many refused texts.
      con.resumeNext();
    });
  }
};

TEST_F(ClockTest, DateAndTimeTexts) {
  term.setClock(1985, 7, 4, 9, 5, 7, 49);
  EXPECT_EQ(con.dateText(), "07-04-1985");
  EXPECT_EQ(con.timeText(), "09:05:07");
  term.setClock(1985, 7, 4, 13, 5, 7, 62);
  EXPECT_EQ(con.timeText(), "13:05:08");
  term.setClock(1985, 7, 4, 13, 59, 59, 50);
  EXPECT_EQ(con.timeText(), "14:00:00");
  term.setClock(1985, 12, 31, 23, 59, 59, 49);
  EXPECT_EQ(con.timeText(), "23:59:59");
  EXPECT_EQ(con.dateText(), "12-31-1985");
}

// The date belongs to the rounded time: from 23:59:59.50 on it is the next day's, so that
// 00:00:00 (and the menu's 12:00 am) never stands beside the day before.
TEST_F(ClockTest, DateAndTimeTurnTogetherAtTheRoundedMidnight) {
  term.setClock(1985, 12, 31, 23, 59, 59, 50);
  EXPECT_EQ(con.timeText(), "00:00:00");
  EXPECT_EQ(con.dateText(), "01-01-1986");
  const Console::DateAndTime now = con.dateAndTimeText();
  EXPECT_EQ(now.date, "01-01-1986");
  EXPECT_EQ(now.time, "00:00:00");

  // Setting the date or the time then works on the day shown.
  term.setClock(1990, 6, 6, 23, 59, 59, 70);
  // The time kept is the 00:00:00 shown. Keeping the unrounded 23:59:59.70 under the new date
  // would round on to 07-05-1985.
  EXPECT_TRUE(con.setDate("07-04-85"));
  EXPECT_EQ(con.dateText(), "07-04-1985");
  EXPECT_EQ(con.timeText(), "00:00:00");
  term.setClock(1990, 6, 6, 23, 59, 59, 70);
  // The clock still holds June 6, but the day shown is June 7, and that is the day the new time
  // falls on.
  EXPECT_TRUE(con.setTime("10:00"));
  EXPECT_EQ(con.dateText(), "06-07-1990");
  EXPECT_EQ(con.timeText(), "10:00:00");
  EXPECT_EQ(failures, 0);
}

// A four-digit year ends the reading, so a space or a further digit after it is ignored: 19851 is
// read as 1985. The time of day must come through unchanged.
TEST_F(ClockTest, AcceptedDateForms) {
  struct Case { const char* text; const char* date; };
  for (Case c : {Case{"7-4-85", "07-04-1985"}, Case{"07/04/85", "07-04-1985"},
                 Case{"07-04-1985", "07-04-1985"}, Case{"07-04-1985 ", "07-04-1985"},
                 Case{"2-29-84", "02-29-1984"}, Case{"1/1/2001", "01-01-2001"},
                 Case{"12-31-2099", "12-31-2099"}, Case{"1-1-80", "01-01-1980"},
                 Case{"3-4-19851", "03-04-1985"},
                 // Two-digit years 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
                 Case{"12-31-99", "12-31-1999"}, Case{"01/01/00", "01-01-2000"},
                 Case{"1-1-0", "01-01-2000"}, Case{"2-29-00", "02-29-2000"},
                 Case{"12/20/26", "12-20-2026"}, Case{"12-31-79", "12-31-2079"}}) {
    term.setClock(1990, 6, 6, 11, 22, 33);
    EXPECT_TRUE(con.setDate(c.text)) << c.text;
    EXPECT_EQ(con.dateText(), c.date) << c.text;
    EXPECT_EQ(con.timeText(), "11:22:33") << c.text;
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(ClockTest, RefusedDateFormsChangeNothing) {
  // The years run from 1980 to 2099, and the day must exist: 2-29-01 means 2001, no leap year.
  // After a two-digit year even a space is refused, unlike after a four-digit one.
  for (const char* text : {"", "07-04-85 ", "2-29-85", "12-31-1979", "1-1-2100", "1.1.85",
                           "13-1-85", "0-1-85", "1-32-85", "4-31-85", "x-1-85", "123-1-85", "1-1-",
                           "1--1-85", "2-29-01", "2-29-2100", "7-4-85x"}) {
    term.setClock(1990, 6, 6, 11, 22, 33);
    EXPECT_FALSE(con.setDate(text)) << '"' << text << '"';
    EXPECT_EQ(con.dateText(), "06-06-1990") << text;
  }
  // One failure for each text in the list; the count has to change with the list.
  EXPECT_EQ(failures, 17);
}

// Parts left out count as 0, and a dot serves as well as a colon. Text after complete seconds is
// ignored, as in 12:30:45xyz.
TEST_F(ClockTest, AcceptedTimeForms) {
  struct Case { const char* text; const char* time; };
  for (Case c : {Case{"9", "09:00:00"}, Case{"9:30", "09:30:00"}, Case{"09.30.00", "09:30:00"},
                 Case{"23:59:59", "23:59:59"}, Case{"7:", "07:00:00"}, Case{"7:5:", "07:05:00"},
                 Case{"0:0:0", "00:00:00"}, Case{"12:30:45xyz", "12:30:45"}}) {
    term.setClock(1990, 6, 6, 11, 22, 33, 77);
    EXPECT_TRUE(con.setTime(c.text)) << c.text;
    EXPECT_EQ(con.timeText(), c.time) << c.text;
    // The clock was started at 77 hundredths, so a remainder of 0 shows that setTime cleared them.
    EXPECT_EQ(term.now() % 1000, 0) << "hundredths are set to 0";
    EXPECT_EQ(con.dateText(), "06-06-1990");
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(ClockTest, RefusedTimeForms) {
  // A space after the minutes is refused, since the reading is not complete until the seconds.
  for (const char* text : {"", "24:00", "12:60", "9:30 ", "x", " 9", "9-30", "9:x", "1:2:60"}) {
    term.setClock(1990, 6, 6, 11, 22, 33);
    EXPECT_FALSE(con.setTime(text)) << '"' << text << '"';
    EXPECT_EQ(con.timeText(), "11:22:33");
  }
  EXPECT_EQ(failures, 9);
}

// Set two seconds before midnight, the clock has to carry into the next day, month, year and
// century by itself. The wait is for one exact text, so it relies on empty reads moving the clock
// in steps short enough not to skip that second.
TEST_F(ClockTest, TheClockGoesOnFromTheValueSet) {
  con.setDate("12-31-1999");
  con.setTime("23:59:58");
  while (con.timeText() != "00:00:01") con.readKey();  // empty reads let the clock go on
  EXPECT_EQ(con.dateText(), "01-01-2000");
  EXPECT_EQ(con.timeText(), "00:00:01");
}

}  // namespace
}  // namespace talvero
