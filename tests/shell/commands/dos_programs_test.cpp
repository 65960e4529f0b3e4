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
    bool timesOut = false;  // no key in /T's time (at the first run; at the second the input ends)
  };
  const Case cases[] = {
      {"CHOICE", "y", "[Y,N]?Y\n", 1},
      {"CHOICE /C:ABQ Pick one", "q", "Pick one [A,B,Q]?Q\n", 3},
      {"choice /cabq", "xb", "[A,B,Q]?B\n", 2},              // another key beeps
      {"CHOICE /N /C:12 Go", "2", "Go2\n", 2},
      {"CHOICE /S /C:aA", "A", "[a,A]?A\n", 2},                // /S: case counts
      {"CHOICE /S /C:aA", "Ba", "[a,A]?a\n", 1},
      {"CHOICE \"Quoted, text\"", "n", "Quoted, text [Y,N]?N\n", 2},
      {"CHOICE /C:YN /T:N,05 Wait", "", "Wait [Y,N]?N\n", 2, true},  // no key: /T's after its time
      {"CHOICE /CABC /TB,5 Four", "", "Four [A,B,C]?B\n", 2, true},   // the colons left out
      {"CHOICE /T:X,05", "", "CHOICE: Timeout default not in choice keys\n", 255},
      {"CHOICE /X", "", "Invalid switch - /X\n", 255},
      {"CHOICE /C:AB", "", "[A,B]?\n", 255},                   // the input ended
      // DOS's separators between the switches; the text as typed, the switches taken out of it
      {"CHOICE /N;/S,/C:yN=Go", "y", "y\n", 1},       // a value ends at a blank or "/" only
      {"CHOICE /N;/S,/C:yN Go", "y", "Goy\n", 1},
      {"CHOICE /C:YN Go, or = stop;", "y", "Go, or = stop; [Y,N]?Y\n", 1},
      {"CHOICE Pick /N one,/C:AB", "b", "Pick oneB\n", 2},
      {"CHOICE \"Yes/No, /C:AB\"", "n", "Yes/No, /C:AB [Y,N]?N\n", 2},  // a "/" in quotes is text
      {"CHOICE /-N", "", "Invalid switch - /-N\n", 255},
      {"CHOICE /c: Go", "", "Invalid switch - /c:\n", 255},
      {"CHOICE /T:N,123", "", "Invalid switch - /T:N,123\n", 255},
      {"CHOICE /tN5", "", "Invalid switch - /tN5\n", 255},
      {"CHOICE Go /Q", "", "Invalid switch - /Q\n", 255},   // a switch after the text is one
  };
  for (const Case& c : cases) {
    host.screen.clear();
    for (char key : c.keys) host.press(key);
    if (c.timesOut) host.keys.push_back({KeyPress::timedOut, 0});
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
  // /? anywhere outside quotes is the help and nothing else, a fault beside it or not.
  for (const std::string line : {"CHOICE /C:AB Pick /?", "CHOICE /X /?", "CHOICE Go,/?"}) {
    ASSERT_TRUE(shell.runTypedLine(line + " > HELP.OUT"));
    EXPECT_EQ(read("HELP.OUT"), helpOf("CHOICE")) << line;
  }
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

// ATTRIB's R is the file's write permission: DEL leaves such a file; A, S and H show unset.
TEST_F(DosProgramsTest, AttribReadOnlyIsTheWritePermission) {
  drive.makeFolder("SUB");
  drive.put("SUB/A.TXT", "a");
  drive.put("SUB/B.TXT", "b");
  ASSERT_TRUE(shell.runTypedLine("ATTRIB +R SUB\\A.TXT"));
  ASSERT_TRUE(shell.runTypedLine("ATTRIB SUB > LIST.OUT"));
  EXPECT_EQ(read("LIST.OUT"), "       R     C:\\SUB\\A.TXT\r\n             C:\\SUB\\B.TXT\r\n");
  EXPECT_EQ(std::filesystem::status(drive / "SUB/A.TXT").permissions() &
                std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("DEL SUB\\*.TXT"));
  EXPECT_EQ(host.screen, "Access denied\n");
  EXPECT_TRUE(std::filesystem::exists(drive / "SUB/A.TXT"));
  EXPECT_FALSE(std::filesystem::exists(drive / "SUB/B.TXT"));
  host.screen.clear();
  for (const char* line : {"ECHO over > SUB\\A.TXT", "ECHO more >> SUB\\A.TXT", "COPY /Y LIST.OUT SUB\\A.TXT"}) {
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_NE(host.screen.find("Access denied\n"), std::string::npos) << line;
    EXPECT_EQ(read("SUB/A.TXT"), "a") << line;
  }
  ASSERT_TRUE(shell.runTypedLine("ATTRIB -R +A +H SUB\\A.TXT"));
  ASSERT_TRUE(shell.runTypedLine("ATTRIB /S > LIST.OUT"));
  EXPECT_EQ(read("LIST.OUT"), "             C:\\LIST.OUT\r\n             C:\\SUB\\A.TXT\r\n");
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("ATTRIB NOSUCH.TXT"));
  ASSERT_TRUE(shell.runTypedLine("ATTRIB /X"));
  EXPECT_EQ(host.screen, "File not found - NOSUCH.TXT\nInvalid switch - /X\n");
}

// MOVE moves files into a folder and renames a folder in place; over a file it asks at the
// prompt as COPY does.
TEST_F(DosProgramsTest, MoveMovesFilesAndAsksBeforeWritingOver) {
  drive.makeFolder("SUB");
  drive.makeFolder("OLD");
  drive.put("A.TXT", "new a");
  drive.put("B.TXT", "b");
  drive.put("SUB/A.TXT", "old a");
  host.type("n");
  ASSERT_TRUE(shell.runTypedLine("MOVE *.TXT SUB"));
  EXPECT_EQ(host.screen, "Overwrite C:\\SUB\\A.TXT (Yes/No/All)?n\nc:\\b.txt => c:\\sub\\b.txt [ok]\n");
  EXPECT_EQ(read("SUB/A.TXT"), "old a");
  EXPECT_EQ(read("SUB/B.TXT"), "b");
  ASSERT_TRUE(shell.runTypedLine("MOVE /Y A.TXT SUB > NUL"));
  EXPECT_EQ(read("SUB/A.TXT"), "new a");
  EXPECT_FALSE(std::filesystem::exists(drive / "A.TXT"));
  ASSERT_TRUE(shell.runTypedLine("MOVE OLD NEW > NUL"));
  EXPECT_TRUE(std::filesystem::is_directory(drive / "NEW"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("MOVE NEW SUB"));
  EXPECT_EQ(host.screen, "c:\\new => c:\\sub\\new [Unable to move directory]\n");
  EXPECT_EQ(levelAfter("MOVE NEW SUB"), 1);
  EXPECT_EQ(levelAfter("MOVE SUB\\B.TXT C.TXT"), 0);
  EXPECT_EQ(read("C.TXT"), "b");
}

// DELTREE deletes a folder with all in it, asking first unless /Y; a link inside is deleted as a
// link, never followed.
TEST_F(DosProgramsTest, DeltreeDeletesAFolderAndNeverFollowsALink) {
  drive.makeFolder("KEEP");
  drive.put("KEEP/K.TXT", "kept");
  drive.makeFolder("OLD");
  drive.makeFolder("OLD/IN");
  drive.put("OLD/IN/X.TXT", "x");
  std::filesystem::create_directory_symlink(drive / "KEEP", drive / "OLD/LINK");
  host.type("n");
  ASSERT_TRUE(shell.runTypedLine("DELTREE OLD"));
  EXPECT_EQ(host.screen, "Delete directory \"OLD\" and all its subdirectories? [yn] n\n");
  EXPECT_TRUE(std::filesystem::exists(drive / "OLD/IN/X.TXT"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("DELTREE /Y OLD"));
  EXPECT_EQ(host.screen, "Deleting OLD...\n");
  EXPECT_FALSE(std::filesystem::exists(drive / "OLD"));
  EXPECT_EQ(read("KEEP/K.TXT"), "kept");
}

// TREE draws the folders with the line characters (with /A plain ones), /F their files.
TEST_F(DosProgramsTest, TreeDrawsTheFolders) {
  drive.makeFolder("SRC");
  drive.makeFolder("SRC/DEEP");
  drive.makeFolder("SRC/DEEP/DEEPER");
  drive.makeFolder("SRC/LAST");
  drive.put("SRC/A.TXT", "a");
  drive.put("SRC/DEEP/B.TXT", "b");
  ASSERT_TRUE(shell.runTypedLine("TREE SRC > T1.OUT"));
  EXPECT_EQ(read("T1.OUT"),
            "Directory PATH listing\r\nC:\\SRC\r\n\xc3\xc4\xc4\xc4" "DEEP\r\n"
            "\xb3   \xc0\xc4\xc4\xc4" "DEEPER\r\n\xc0\xc4\xc4\xc4LAST\r\n");
  ASSERT_TRUE(shell.runTypedLine("TREE SRC /F /A > T2.OUT"));
  EXPECT_EQ(read("T2.OUT"),
            "Directory PATH listing\r\nC:\\SRC\r\n|   A.TXT\r\n|\r\n+---DEEP\r\n|   |   B.TXT\r\n"
            "|   |\r\n|   \\---DEEPER\r\n\\---LAST\r\n");
  ASSERT_TRUE(shell.runTypedLine("TREE SRC\\LAST > T3.OUT"));
  EXPECT_EQ(read("T3.OUT"), "Directory PATH listing\r\nC:\\SRC\\LAST\r\nNo subdirectories exist\r\n");
}

// XCOPY: /S the folders that hold files, /E the empty ones too; a new destination for several
// files is asked about; over a file it asks at the prompt.
TEST_F(DosProgramsTest, XcopyCopiesFoldersBelow) {
  drive.makeFolder("SRC");
  drive.makeFolder("SRC/DEEP");
  drive.makeFolder("SRC/EMPTY");
  drive.put("SRC/A.TXT", "a\x1a" "after");
  drive.put("SRC/DEEP/B.TXT", "b");
  ASSERT_TRUE(shell.runTypedLine("XCOPY SRC ONE\\ /S > LOG.OUT"));
  EXPECT_EQ(read("LOG.OUT"), "SRC\\A.TXT\r\nSRC\\DEEP\\B.TXT\r\n2 File(s) copied\r\n");
  EXPECT_EQ(read("ONE/A.TXT"), "a\x1a" "after");
  EXPECT_EQ(read("ONE/DEEP/B.TXT"), "b");
  EXPECT_FALSE(std::filesystem::exists(drive / "ONE/EMPTY"));
  host.type("d");
  ASSERT_TRUE(shell.runTypedLine("XCOPY SRC TWO /E > NUL"));
  EXPECT_EQ(host.screen,
            "Does TWO specify a file name\nor directory name on the target\n"
            "(F = file, D = directory)?d\n");
  EXPECT_TRUE(std::filesystem::is_directory(drive / "TWO/EMPTY"));
  host.screen.clear();
  host.type("n");
  ASSERT_TRUE(shell.runTypedLine("XCOPY SRC\\A.TXT ONE"));
  EXPECT_EQ(host.screen, "Overwrite C:\\ONE\\A.TXT (Yes/No/All)?n\n0 File(s) copied\n");
  EXPECT_EQ(levelAfter("XCOPY SRC\\NOSUCH.TXT ONE"), 1);
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("XCOPY SRC SRC\\DEEP\\ /S"));  // into itself: refused
  EXPECT_EQ(host.screen, "Cannot perform a cyclic copy\n");
  EXPECT_FALSE(std::filesystem::exists(drive / "SRC/DEEP/DEEP"));
}

// DIR's /O, /A, /S and /L, and DIRCMD's switches taken back by the command's own "/-X".
TEST_F(DosProgramsTest, DirSortsPicksGoesDownAndTakesDircmd) {
  drive.makeFolder("SUB");
  drive.makeFolder("SUB/INNER");
  drive.put("SUB/B.TXT", "bb");
  drive.put("SUB/A.DOC", "a");
  drive.put("SUB/INNER/C.TXT", "ccc");
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 20;
  when.tm_hour = 14;
  when.tm_min = 5;
  when.tm_isdst = -1;
  const utimbuf times{std::mktime(&when), std::mktime(&when)};
  for (const char* name : {"SUB", "SUB/INNER", "SUB/B.TXT", "SUB/A.DOC", "SUB/INNER/C.TXT"}) {
    ::utime((drive / name).c_str(), &times);
  }
  const std::pair<std::string, std::string> bare[] = {
      {"DIR /B /OS SUB", "INNER\r\nA.DOC\r\nB.TXT\r\n"},
      {"DIR /B /O-S SUB", "B.TXT\r\nA.DOC\r\nINNER\r\n"},
      {"DIR /B /OGE SUB", "INNER\r\nA.DOC\r\nB.TXT\r\n"},
      {"DIR /B /A:-D /L SUB", "a.doc\r\nb.txt\r\n"},
      {"DIR /B /AH SUB", ""},
      {"DIR /B /S /L SUB", "c:\\sub\\a.doc\r\nc:\\sub\\b.txt\r\nc:\\sub\\inner\r\nc:\\sub\\inner\\c.txt\r\n"},
  };
  for (const auto& [line, bytes] : bare) {
    ASSERT_TRUE(shell.runTypedLine(line + " > OUT.TXT"));
    EXPECT_EQ(read("OUT.TXT"), bytes) << line;
  }
  ASSERT_TRUE(shell.runTypedLine("DIR SUB\\*.TXT /S > OUT.TXT"));
  const std::string listing = read("OUT.TXT");
  EXPECT_EQ(listing.substr(0, listing.rfind("Total")),
            "\r\n Volume in drive C has no label\r\n Directory of C:\\SUB\r\n\r\n"
            "B        TXT             2 12-20-26   2:05p\r\n"
            "        1 file(s)              2 bytes\r\n\r\n"
            " Directory of C:\\SUB\\INNER\r\n\r\n"
            "C        TXT             3 12-20-26   2:05p\r\n"
            "        1 file(s)              3 bytes\r\n\r\n");
  EXPECT_NE(listing.find("Total files listed:\r\n        2 file(s)              5 bytes\r\n"),
            std::string::npos);
  ASSERT_TRUE(shell.runTypedLine("SET DIRCMD=/B /O-N"));
  ASSERT_TRUE(shell.runTypedLine("DIR SUB > OUT.TXT"));
  EXPECT_EQ(read("OUT.TXT"), "INNER\r\nB.TXT\r\nA.DOC\r\n");
  ASSERT_TRUE(shell.runTypedLine("DIR SUB /-B > OUT.TXT"));
  EXPECT_TRUE(read("OUT.TXT").starts_with("\r\n Volume in drive C has no label\r\n"));
}

// A link back up the tree is listed, never gone through: each command that goes down ends.
TEST_F(DosProgramsTest, CommandsThatGoDownNeverGoThroughALink) {
  drive.makeFolder("TOP");
  drive.put("TOP/A.TXT", "a");
  std::filesystem::create_directory_symlink(drive.path(), drive / "TOP/UP");
  for (const char* line : {"DIR /S /B TOP", "TREE TOP /F /A", "ATTRIB TOP\\*.* /S", "XCOPY TOP OUT\\ /E"}) {
    ASSERT_TRUE(shell.runTypedLine(std::string(line) + " > LIST.OUT"));
    EXPECT_EQ(read("LIST.OUT").find("UP\\"), std::string::npos) << line;
  }
  EXPECT_EQ(read("OUT/A.TXT"), "a");
  EXPECT_FALSE(std::filesystem::exists(drive / "OUT/UP"));
}

}  // namespace
}  // namespace talvero::shell
