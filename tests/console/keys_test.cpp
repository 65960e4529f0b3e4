/*
 * Checks what readKey returns for keys pressed on a scripted terminal, and what else happens at
 * that call. A press may come back as a character, as an extended code or as the text set for a
 * function key; if the key has an enabled action, the press starts the action and gives no text.
 * An empty read is also where the console shows its drawing and sleeps, moving the scripted clock
 * on. Presses are queued first and take effect at the reads that follow, so the order of press,
 * enable, disable and read matters.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/scripted_terminal.h"

namespace talvero {
namespace {

// Builds the two characters from a list because a plain literal would end at the leading zero.
// ext(75), for example, is a zero followed by 'K'.
std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

class KeysTest : public ::testing::Test {
 protected:
  ScriptedTerminal term;
  Console con{term};
  // Reads until a key comes (the scripted clock moves on meanwhile).
  std::string nextKey() {
    // The limit lets a missing key fail the comparison with "(none)" instead of hanging the test.
    for (int i = 0; i < 100; ++i)
      if (std::string k = con.readKey(); !k.empty()) return k;
    return "(none)";
  }
};

TEST_F(KeysTest, EachKeyGivesItsCharacterOrItsExtendedCode) {
  term.type("a\r\b\x1b").press({keys::left(), keys::right(), keys::home(), keys::del(), keys::f(1),
                                keys::shiftF(1), keys::ctrlF(10), keys::altF(10)});
  for (const std::string& expected :
       {std::string("a"), std::string("\r"), std::string("\b"), std::string("\x1b"), ext(75),
        ext(77), ext(71), ext(83), ext(59), ext(84), ext(103), ext(113)})
    EXPECT_EQ(nextKey(), expected);
  EXPECT_EQ(con.readKey(), "");
}

TEST_F(KeysTest, FunctionKeyTextReplacesTheKeyButNotItsShiftedForm) {
  con.setFunctionKeyText(6, " ");
  con.setFunctionKeyText(2, "DIR\rlonger than fifteen");
  // F6 and F2 have texts, while shifted F6 and F7 still give their codes, 84 + 5 = 89 and 59 + 6 =
  // 65.
  term.press({keys::f(6), keys::shiftF(6), keys::f(2), keys::f(7)});
  EXPECT_EQ(nextKey(), " ");
  EXPECT_EQ(nextKey(), ext(89));
  std::string typed;
  for (int i = 0; i < 15; ++i) typed += nextKey();
  // Fifteen characters are kept: "DIR" and the return make 4, "longer than" makes 11. The rest is
  // dropped, so the next read already gives F7.
  EXPECT_EQ(typed, "DIR\rlonger than");
  EXPECT_EQ(nextKey(), ext(65));
}

TEST_F(KeysTest, CtrlBreakReadsAsThreeThenZeroZeroAndDropsPendingKeyText) {
  con.setFunctionKeyText(1, "ABC");
  term.press(keys::f(1));
  // "BC" is still waiting when Ctrl-Break comes, and neither letter may turn up in the reads
  // below.
  EXPECT_EQ(nextKey(), "A");
  term.press(keys::ctrlBreak());
  EXPECT_EQ(nextKey(), "\x03");
  EXPECT_EQ(nextKey(), ext(0));
  EXPECT_EQ(con.readKey(), "");
}

TEST_F(KeysTest, ABoundKeyPressedTwiceWhileItsActionRunsRunsOnceMoreAfterwards) {
  int runs = 0;
  std::vector<std::string> seenInside;
  con.setFunctionKeyAction(3, [&] {
    ++runs;
    if (runs == 1) {
      term.press({keys::f(3), keys::f(3)});
      // The bound key's presses are taken out of the input, so these reads find nothing. Both are
      // remembered as a single press, which gives one more run and not two.
      for (int i = 0; i < 3; ++i) seenInside.push_back(con.readKey());
    }
  });
  con.enableFunctionKey(3);
  term.press(keys::f(3));
  EXPECT_EQ(con.readKey(), "");  // the action ran at this check point
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seenInside, (std::vector<std::string>{"", "", ""}));
  con.readKey();
  EXPECT_EQ(runs, 2);
  con.readKey();
  EXPECT_EQ(runs, 2);
}

TEST_F(KeysTest, AnActionThatDisablesItsOwnKeyReadsThePressAsText) {
  int runs = 0;
  std::string inside;
  con.setFunctionKeyText(1, "");
  con.setFunctionKeyAction(1, [&] {
    ++runs;
    con.disableFunctionKey(1);
    term.press(keys::f(1));
    // With the key disabled, the press counts as ordinary input and comes back as its code. As it
    // is used up here, enabling the key again starts no second run.
    for (int i = 0; i < 5 && inside.empty(); ++i) inside = con.readKey();
    con.enableFunctionKey(1);
  });
  con.enableFunctionKey(1);
  term.press(keys::f(1));
  con.readKey();
  con.readKey();
  con.readKey();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(inside, ext(59));
}

TEST_F(KeysTest, ShiftedFunctionKeysOfABoundKeyAreTakenAway) {
  int runs = 0;
  con.setFunctionKeyAction(4, [&] { ++runs; });
  con.enableFunctionKey(4);
  // The shifted press starts F4's action and leaves no code behind, so the first key read is the
  // 'x'.
  term.press({keys::shiftF(4), Keystroke::character('x')});
  EXPECT_EQ(nextKey(), "x");
  EXPECT_EQ(runs, 1);
}

TEST_F(KeysTest, OnlyOneActionStartsPerCheckPointInPressOrder) {
  std::string order;
  con.setFunctionKeyAction(2, [&] { order += '2'; });
  con.setFunctionKeyAction(5, [&] { order += '5'; });
  con.enableFunctionKey(2);
  con.enableFunctionKey(5);
  term.press({keys::f(5), keys::f(2)});
  con.readKey();
  EXPECT_EQ(order, "5");
  con.readKey();
  EXPECT_EQ(order, "52");
}

TEST_F(KeysTest, DisablingForgetsARememberedPressAndEnablingQueuesIt) {
  int runs = 0;
  con.setFunctionKeyAction(1, [&] { ++runs; });
  con.enableFunctionKey(1);
  term.press(keys::f(1));
  // A failure handler runs: the press is remembered and queued, the action waits.
  con.setFailureHandler([&] {
    con.readKey();
    con.readKey();
    EXPECT_EQ(runs, 0);
    con.resumeNext();
  });
  // Row 99 is off the screen, so the handler runs inside this call and has resumed by the time it
  // returns.
  con.setCursor(99, 1);
  con.readKey();
  EXPECT_EQ(runs, 1);  // first check point after the resume

  term.press(keys::f(1));
  con.disableFunctionKey(1);  // before the press was seen: it is read as an ordinary key
  EXPECT_EQ(nextKey(), ext(59));
  EXPECT_EQ(runs, 1);
}

TEST_F(KeysTest, FunctionKeyNumbersOutOfRangeFail) {
  int failures = 0;
  con.setFailureHandler([&] {
    ++failures;
    con.resumeNext();
  });
  EXPECT_FALSE(con.setFunctionKeyText(0, "x"));
  EXPECT_FALSE(con.setFunctionKeyAction(11, [] {}));
  EXPECT_FALSE(con.enableFunctionKey(11));
  EXPECT_FALSE(con.disableFunctionKey(-1));
  EXPECT_EQ(failures, 4);
}

TEST_F(KeysTest, ABeepWaitsForTheOneStillSounding) {
  con.beep();
  con.beep();
  con.pause(1000);
  con.beep();
  ASSERT_EQ(term.beeps().size(), 3u);
  EXPECT_EQ(term.beeps()[0].hertz, 800);
  EXPECT_EQ(term.beeps()[0].durationMs, 220);
  // The second beep waits out the first one's 220 ms. A beep returns when its tone starts, so
  // after the pause of 1000 ms the second has long ended and the third starts at once.
  EXPECT_EQ(term.beeps()[1].clockMs - term.beeps()[0].clockMs, 220);
  EXPECT_EQ(term.beeps()[2].clockMs - term.beeps()[1].clockMs, 1000);
}

// Ending the program here would lose unsaved work and leave an old PROCESSI.BAT behind.
TEST_F(KeysTest, ABeepWhileCtrlBreakWaitsUnreadDoesNotEndTheProgram) {
  bool wentOn = false;
  runProgram(con, [&] {
    term.press(keys::ctrlBreak());
    // The beep must leave the waiting Ctrl-Break in the input; the reads after it still get both
    // of its parts.
    con.beep();
    wentOn = true;
    EXPECT_EQ(nextKey(), "\x03");
    EXPECT_EQ(nextKey(), ext(0));
  });
  EXPECT_TRUE(wentOn);
  EXPECT_EQ(term.beeps().size(), 1u);
  EXPECT_EQ(term.rowText(1, 1, 7), "       ");
}

TEST_F(KeysTest, AnEmptyReadAfterAnEmptyReadWaitsUntilTheTimeTextChanges) {
  term.setClock(1990, 1, 1, 10, 0, 0, 30);
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(con.timeText(), "10:00:00");  // the first empty read looks and returns at once
  // From 10:00:00.030 this second empty read sleeps 470 ms, up to the half second at which the
  // rounded text changes.
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(term.now() % 1000, 500);  // 10:00:00.50 reads as 10:00:01
  EXPECT_EQ(con.timeText(), "10:00:01");
  con.setCursor(5, 5);
  con.writeText("drawn");
  EXPECT_EQ(con.readKey(), "");  // after drawing it looks again before it sleeps
  EXPECT_EQ(con.timeText(), "10:00:01");
  EXPECT_EQ(term.rowText(5, 5, 5), "     ");  // and has not shown the change yet
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(con.timeText(), "10:00:02");
  EXPECT_EQ(term.rowText(5, 5, 5), "drawn");  // shown before sleeping
}

// Watching the minute only, an empty read sleeps until the minute text changes, from anywhere in
// the minute, at the half second the rounded time turns.
TEST_F(KeysTest, WatchingTheMinuteAnEmptyReadWaitsUntilTheMinuteTextChanges) {
  con.watchClock(Console::ClockWatch::minutes);
  term.setClock(1990, 1, 1, 10, 0, 20, 300);
  EXPECT_EQ(con.readKey(), "");
  // Sleeps from 10:00:20.300 to 10:00:59.500, the first moment that rounds to 10:01:00. The next
  // empty read then sleeps a full 60 seconds.
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(con.timeText(), "10:01:00");
  EXPECT_EQ(term.now() % 60000, 59500);
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(con.timeText(), "10:02:00");
  EXPECT_EQ(term.now() % 60000, 59500);
}

TEST_F(KeysTest, AKeyArrivingDuringTheWaitIsReadByTheSameCall) {
  term.whenIdle([&] { term.type("k"); });
  // The first empty read returns without waiting, so the 'k' is typed only during the second.
  EXPECT_EQ(con.readKey(), "");
  EXPECT_EQ(con.readKey(), "k");
}

}  // namespace
}  // namespace talvero
