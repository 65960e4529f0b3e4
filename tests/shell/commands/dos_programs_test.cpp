// The programs of DOS that batch files and menus call, as the shell's own commands: CHOICE, FIND
// and SORT, alone and in pipes, with a fake terminal and a real folder as the drive.
#include <gtest/gtest.h>

#include <utime.h>

#include <ctime>
#include <fstream>

#include "shell/commands/command_registry.h"
#include "shell/commands/interpreter.h"
#include "support/temp_folder.h"
#include "tests/shell/fake_host.h"

namespace talvero::shell {
namespace {

using testing::FakeHost;
using talvero::testing::TempFolder;

class DosProgramsTest : public ::testing::Test {
 protected:
  DosProgramsTest() { host.path = bin.path().string(); }
  std::string read(std::string_view name) const {
    std::ifstream file(drive / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  // Runs the line and gives what ERRORLEVEL became.
  int levelAfter(const std::string& line) {
    EXPECT_TRUE(shell.runTypedLine(line + " > LEVEL.OUT"));
    for (int level = 255; level > 0; --level) {
      drive.put("LEVEL.BAT", "@IF ERRORLEVEL " + std::to_string(level) + " ECHO " +
                                 std::to_string(level) + "> LEVEL.OUT\r\n");
      EXPECT_TRUE(shell.runTypedLine("LEVEL"));
      if (!read("LEVEL.OUT").empty()) return level;
    }
    return 0;
  }
  TempFolder drive;
  TempFolder bin;
  FakeHost host;
  Interpreter shell{host, drive.path(), bin.path()};
};

TEST_F(DosProgramsTest, ChoiceShowsItsKeysAndAnswersByErrorlevel) {
  struct Case {
    std::string line;
    std::string keys;  // pressed in turn
    std::string shown;
    int level;
  };
  const Case cases[] = {
      {"CHOICE", "y", "[Y,N]?Y\n", 1},
      {"CHOICE /C:ABQ Pick one", "q", "Pick one [A,B,Q]?Q\n", 3},
      {"choice /cabq", "xb", "[A,B,Q]?B\n", 2},              // another key beeps
      {"CHOICE /N /C:12 Go", "2", "Go2\n", 2},
      {"CHOICE /S /C:aA", "A", "[a,A]?A\n", 2},                // /S: case counts
      {"CHOICE /S /C:aA", "Ba", "[a,A]?a\n", 1},
      {"CHOICE \"Quoted, text\"", "n", "Quoted, text [Y,N]?N\n", 2},
      {"CHOICE /C:YN /T:N,05 Wait", "", "Wait [Y,N]?N\n", 2},  // no key: /T's after its time
      {"CHOICE /T:X,05", "", "CHOICE: Timeout default not in choice keys\n", 255},
      {"CHOICE /X", "", "Invalid switch - /X\n", 255},
      {"CHOICE /C:AB", "", "[A,B]?\n", 255},                   // the input ended
  };
  for (const Case& c : cases) {
    host.screen.clear();
    for (char key : c.keys) host.press(key);
    if (c.line.find("/T:N") != std::string::npos) host.keys.push_back({KeyPress::timedOut, 0});
    ASSERT_TRUE(shell.runTypedLine(c.line));
    EXPECT_EQ(host.screen, c.shown) << c.line;
    for (char key : c.keys) host.press(key);
    EXPECT_EQ(levelAfter(c.line), c.level) << c.line;
  }
  EXPECT_EQ(host.beeps, 2);  // on the terminal; into a file the bell is its byte
  host.press('x');
  host.press('y');
  ASSERT_TRUE(shell.runTypedLine("CHOICE > SHOWN.OUT"));
  EXPECT_EQ(read("SHOWN.OUT"), "[Y,N]?\aY\r\n");
}

// A menu of DOS 6 built on CHOICE: each answer runs its branch, the highest ERRORLEVEL first.
TEST_F(DosProgramsTest, AChoiceMenuRunsTheBranchOfTheKey) {
  drive.put("MENU.BAT",
            "@ECHO OFF\r\n:TOP\r\nCHOICE /C:ABQ Pick\r\nIF ERRORLEVEL 3 GOTO QUIT\r\n"
            "IF ERRORLEVEL 2 GOTO BEE\r\nIF ERRORLEVEL 1 GOTO AY\r\n:AY\r\nECHO first\r\nGOTO TOP\r\n"
            ":BEE\r\nECHO second\r\nGOTO TOP\r\n:QUIT\r\nECHO bye\r\n");
  for (char key : std::string("bxaQ")) host.press(key);
  ASSERT_TRUE(shell.runTypedLine("MENU"));
  EXPECT_EQ(host.screen,
            "Pick [A,B,Q]?B\nsecond\nPick [A,B,Q]?A\nfirst\nPick [A,B,Q]?Q\nbye\n");
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(DosProgramsTest, FindShowsTheLinesThatHoldTheText) {
  drive.put("LIST.TXT", "pear\r\nApple\r\nbanana\r\napple pie\r\n\x1a" "apple after the end\r\n");
  drive.put("TWO.TXT", "say \"apple\"\r\n");
  const std::pair<std::string, std::string> cases[] = {
      {"FIND \"apple\" LIST.TXT", "\r\n---------- LIST.TXT\r\napple pie\r\n"},
      {"FIND /I \"APPLE\" list.txt", "\r\n---------- LIST.TXT\r\nApple\r\napple pie\r\n"},
      {"FIND /C /I \"apple\" LIST.TXT TWO.TXT",
       "\r\n---------- LIST.TXT: 2\r\n\r\n---------- TWO.TXT: 1\r\n"},
      {"FIND /V /N \"apple\" < LIST.TXT", "[1]pear\r\n[2]Apple\r\n[3]banana\r\n"},
      {"TYPE LIST.TXT | FIND /C \"an\"", "1\r\n"},
      {"FIND \"\"\"apple\"\"\" TWO.TXT", "\r\n---------- TWO.TXT\r\nsay \"apple\"\r\n"},
      {"FIND \"x, y\" LIST.TXT", "\r\n---------- LIST.TXT\r\n"},
  };
  for (const auto& [line, bytes] : cases) {
    ASSERT_TRUE(shell.runTypedLine(line + " > OUT.TXT"));
    EXPECT_EQ(read("OUT.TXT"), bytes) << line;
  }
  EXPECT_EQ(levelAfter("FIND \"pear\" LIST.TXT"), 0);
  EXPECT_EQ(levelAfter("FIND \"cherry\" LIST.TXT"), 1);
  EXPECT_EQ(levelAfter("FIND \"pear\" NOSUCH.TXT"), 2);
  EXPECT_EQ(levelAfter("FIND pear LIST.TXT"), 2);
  host.screen.clear();
  for (const char* line : {"FIND \"pear\" NOSUCH.TXT", "FIND pear", "FIND", "FIND /X \"a\"",
                           "FIND \"open"}) {
    ASSERT_TRUE(shell.runTypedLine(line));
  }
  EXPECT_EQ(host.screen,
            "File not found - NOSUCH.TXT\nFIND: Parameter format not correct\n"
            "FIND: Required parameter missing\nInvalid switch - /X\n"
            "FIND: Parameter format not correct\n");
}

TEST_F(DosProgramsTest, SortOrdersLinesWithoutRegardToCase) {
  drive.put("LIST.TXT", "pear\r\nApple\r\nbanana\r\napple\r\nApple pie\r\n\x1a");
  const std::pair<std::string, std::string> cases[] = {
      {"SORT < LIST.TXT", "Apple\r\napple\r\nApple pie\r\nbanana\r\npear\r\n"},  // alike stay in order
      {"SORT /R LIST.TXT", "pear\r\nbanana\r\nApple pie\r\nApple\r\napple\r\n"},
      {"TYPE LIST.TXT | SORT /+2", "banana\r\npear\r\nApple\r\napple\r\nApple pie\r\n"},
      {"SORT /+9 < LIST.TXT", "pear\r\nApple\r\nbanana\r\napple\r\nApple pie\r\n"},
      {"SORT < NUL", ""},
  };
  for (const auto& [line, bytes] : cases) {
    ASSERT_TRUE(shell.runTypedLine(line + " > OUT.TXT"));
    EXPECT_EQ(read("OUT.TXT"), bytes) << line;
  }
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("SORT /+X < LIST.TXT"));
  ASSERT_TRUE(shell.runTypedLine("SORT A B"));
  EXPECT_EQ(host.screen, "Invalid parameter\nToo many parameters\n");
}

// DIR | FIND "TXT" | SORT: the lines of the listing that name a .TXT file, in order, as DOS
// shows them.
TEST_F(DosProgramsTest, DirThroughFindAndSortShowsTheListingsLines) {
  drive.put("ZED.TXT", "zz\r\n");
  drive.put("ALPHA.TXT", "a\r\n");
  drive.put("NOTES.DOC", "n\r\n");
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 20;
  when.tm_hour = 14;
  when.tm_min = 5;
  when.tm_isdst = -1;
  const utimbuf times{std::mktime(&when), std::mktime(&when)};
  for (const char* name : {"ZED.TXT", "ALPHA.TXT", "NOTES.DOC"}) ::utime((drive / name).c_str(), &times);
  ASSERT_TRUE(shell.runTypedLine("DIR | FIND \"TXT\" | SORT"));
  EXPECT_EQ(host.screen,
            "ALPHA    TXT             3 12-20-26   2:05p\n"
            "ZED      TXT             4 12-20-26   2:05p\n");
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("DIR /B | SORT /R | FIND /V \"DOC\""));
  EXPECT_EQ(host.screen, "ZED.TXT\nALPHA.TXT\n");
}

}  // namespace
}  // namespace talvero::shell
