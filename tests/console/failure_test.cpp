/*
 * Exercises the two ways a failed console step can go: the failure handler runs if one is set, and
 * otherwise the program ends with a report on the screen. A handler may resume, end the program or
 * clear itself, and one that fails leaves its failure unhandled. Routines that are meant to end
 * run inside runProgram, which returns afterwards so that the screen can be examined. An
 * ADD_FAILURE marks a place control must not reach.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "console/console.h"
#include "support/scripted_terminal.h"
#include "support/screen_text.h"

namespace talvero {
namespace {

using testing::padded;

class FailureTest : public ::testing::Test {
 protected:
  ScriptedTerminal term;
  // Declared after term because it is built from it: members are built in the order they stand and
  // destroyed in reverse.
  Console con{term};
};

TEST_F(FailureTest, UnhandledFailureReportsTheMessageAndTheProgramLine) {
  int line = 0;
  bool closed = false;
  con.addEndHook([&] { closed = true; });
  runProgram(con, [&] {
    con.setCursor(3, 5);
    con.writeText("before");
    // The failing call must stay on the very next line, as the report is compared with this
    // number.
    line = __LINE__ + 1;
    con.setCursor(30, 1);
    ADD_FAILURE() << "the program went on";
  });
  // "before" left the cursor in row 3, so the report starts a row of its own, row 4.
  EXPECT_EQ(term.rowText(4), padded("Illegal function call in line " + std::to_string(line)));
  EXPECT_EQ(con.cursorRow(), 6);  // the report's line break, then the program end's
  EXPECT_EQ(con.cursorColumn(), 1);
  EXPECT_TRUE(con.cursorVisible());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(term.ended());
}

// A step given a failure point is reported by the point's number, whatever line it stands on.
TEST_F(FailureTest, AFailurePointIsReportedByItsNumber) {
  runProgram(con, [&] { con.setCursor(30, 1, FailurePoint::menuLineRow); });
  EXPECT_EQ(term.rowText(2), padded("Illegal function call in line 1050"));
}

// The table's numbers are distinct, above every source line, and the menu program's manual page
// lists each with its step.
TEST(FailurePoints, EachHasItsOwnNumberAndTheManualPageListsIt) {
  std::ifstream man(TALVERO_SOURCE_DIR "/docs/man/talvero.1", std::ios::binary);
  ASSERT_TRUE(man);
  // The extra parentheses round the first iterator keep this from being read as a function
  // declaration.
  const std::string page((std::istreambuf_iterator<char>(man)), std::istreambuf_iterator<char>());
  std::set<unsigned> numbers;
  for (const FailurePointText& entry : kFailurePoints) {
    const auto number = static_cast<unsigned>(entry.point);
    EXPECT_GE(number, 1000u);
    EXPECT_TRUE(numbers.insert(number).second) << number;
    // The closing line break makes the step match to the end of its line, so a longer line on the
    // page does not count.
    const std::string item = ".TP\n.B " + std::to_string(number) + "\n" + std::string(entry.step) + "\n";
    EXPECT_NE(page.find(item), std::string::npos) << item;
  }
}

TEST_F(FailureTest, ResumeNextGoesOnWithTheNextStep) {
  std::string steps;
  con.setFailureHandler([&] {
    steps += "handler,";
    EXPECT_TRUE(con.handlerRunning());
    con.resumeNext();
  });
  // The handler runs inside setColors and appends first; resumeNext then makes the failed call
  // return false. Hence "handler," stands before "failed,".
  steps += con.setColors(40) ? "set," : "failed,";
  steps += "next";
  EXPECT_EQ(steps, "handler,failed,next");
  EXPECT_FALSE(con.handlerRunning());
  EXPECT_EQ(con.foreground(), 7);
}

TEST_F(FailureTest, ResumeAtContinuesAtTheNamedStep) {
  constexpr int kStep3 = 3;
  std::string steps;
  con.setFailureHandler([&] { con.resumeAt(kStep3); });
  try {
    steps += "1,";
    // resumeAt leaves the failing call by throwing ResumeAt, so "2," is skipped and the catch
    // below receives the step number.
    con.setCursor(0, 0);
    steps += "2,";
  } catch (const ResumeAt& r) {
    EXPECT_EQ(r.step, kStep3);
  }
  steps += "3";
  EXPECT_EQ(steps, "1,3");
  // The handler is set again: the next failure runs it too.
  EXPECT_THROW(con.setCursor(0, 0), ResumeAt);
}

TEST_F(FailureTest, AFailureInsideTheHandlerIsUnhandled) {
  runProgram(con, [&] {
    con.setFailureHandler([&] {
      // This fails while the handler is running, so the program ends here and resumeNext is not
      // reached.
      con.setColors(99);
      con.resumeNext();
    });
    con.setCursor(0, 0);
    ADD_FAILURE() << "the program went on";
  });
  EXPECT_EQ(term.rowText(2).substr(0, 30), "Illegal function call in line ");
}

TEST_F(FailureTest, ClearingTheHandlerWhileItRunsReportsTheFailureBeingHandled) {
  runProgram(con, [&] {
    con.setFailureHandler([&] { con.clearFailureHandler(); });
    con.fail(kDiskFull);
    ADD_FAILURE() << "the program went on";
  });
  EXPECT_EQ(term.rowText(2).substr(0, 18), "Disk full in line ");
}

TEST_F(FailureTest, EveryFailureNumberHasItsMessage) {
  struct Case { int number; const char* message; };
  for (Case c : {Case{5, "Illegal function call"}, Case{6, "Overflow"}, Case{53, "File not found"},
                 Case{61, "Disk full"}, Case{62, "Input past end"}, Case{67, "Too many files"},
                 Case{70, "Disk Write Protect"}, Case{71, "Disk not Ready"},
                 Case{72, "Disk Media Error"}})
    EXPECT_EQ(failureMessage(c.number), c.message);
}

TEST_F(FailureTest, TheHandlerCanEndTheProgram) {
  std::string after;
  runProgram(con, [&] {
    con.setFailureHandler([&] { con.endProgram(); });
    con.setCursor(26, 1);
    after = "went on";
  });
  EXPECT_EQ(after, "");
  EXPECT_TRUE(term.ended());
  EXPECT_EQ(con.cursorRow(), 2);  // the end's line break only: no report
}

// A small routine that draws, reads keys and ends, checked row by row.
TEST_F(FailureTest, ARoutineDrawsReadsKeysAndEnds) {
  // Runs when the program waits for a key, by which time the prompt must already be on the
  // terminal.
  term.whenIdle([&] {
    EXPECT_EQ(term.rowText(1), padded(" Name: "));
    term.type("Bob\r");
  });
  runProgram(con, [&] {
    con.setColors(14, 1, 1);
    con.clearScreen();
    con.writeText(" Name: ");
    std::string name;
    for (;;) {
      std::string key = con.readKey();
      if (key.empty()) continue;
      if (key == "\r") break;
      con.writeText(key);
      name += key;
    }
    con.setCursor(3, 1);
    con.writeLine("Hello, " + name + ".");
  });
  EXPECT_EQ(term.rowText(1), padded(" Name: Bob"));
  EXPECT_EQ(term.rowText(2), padded(""));
  EXPECT_EQ(term.rowText(3), padded("Hello, Bob."));
  EXPECT_EQ(term.rowText(4), padded(""));
  // Foreground 14 on background 1 gives 1 * 16 + 14 = 30, or 0x1E.
  EXPECT_EQ(term.attribute(3, 1), 0x1E);
  EXPECT_EQ(term.image().border, 1);
  // writeLine moved the cursor from row 3 to row 4, and the program's end adds one more line
  // break.
  EXPECT_EQ(term.image().cursorRow, 5);
  EXPECT_TRUE(term.image().cursorVisible);
}

}  // namespace
}  // namespace talvero
