// The batch language and the file commands in the interpreter, with a fake terminal and a real
// folder as the drive.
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

// The drive folder is what the shell shows as C:, outside holds link targets that lie beyond it,
// and bin serves both as the host's search path and as the interpreter's third argument. The stubs
// in bin include dir, type and set, so a DOS word that slipped through to the path lookup would
// find a host command there.
class BatchLanguageTest : public ::testing::Test {
 protected:
  BatchLanguageTest() {
    for (const char* name : {"talvero", "talveros", "ls", "dir", "type", "set"}) {
      std::ofstream(bin / name) << "#!/bin/sh\n";
      std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    }
    host.path = bin.path().string();
  }
  // Binary mode keeps CR LF and code page bytes as they are on disk. A file that cannot be opened
  // reads as an empty string.
  std::string read(std::string_view name) const {
    std::ifstream file(drive / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  TempFolder drive;
  TempFolder outside;
  TempFolder bin;
  FakeHost host;
  // Members are built in the order they are declared, so shell has to stay below the folders and
  // the host that its initializer uses. host.path gets its value later, in the constructor's body,
  // so it has to be read when a command runs.
  Interpreter shell{host, drive.path(), bin.path()};
};

TEST_F(BatchLanguageTest, WritesThroughALinkOnlyToThePlacesOfTheDrive) {
  outside.put("victim", "kept\r\n");
  std::filesystem::create_symlink(outside / "victim", drive / "VICTIM.TXT");
  // The target of this link does not exist, so following the link would create a file outside the
  // drive. Line by line, the loop tries ECHO with > and >>, a redirected TYPE, and COPY.
  std::filesystem::create_symlink(outside / "new", drive / "DANGLING.TXT");
  drive.put("INSIDE.TXT", "old\r\n");
  std::filesystem::create_symlink(drive / "INSIDE.TXT", drive / "LINK.TXT");
  for (const char* line : {"ECHO x > VICTIM.TXT", "ECHO x >> victim.txt", "ECHO x > DANGLING.TXT",
                           "TYPE INSIDE.TXT > VICTIM.TXT", "COPY INSIDE.TXT VICTIM.TXT"}) {
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_NE(host.screen.find("Access denied\n"), std::string::npos) << line;
  }
  EXPECT_EQ(std::ifstream(outside / "victim").rdbuf() != nullptr, true);
  std::ifstream victim(outside / "victim", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "kept\r\n");
  EXPECT_FALSE(std::filesystem::exists(outside / "new"));
  ASSERT_TRUE(shell.runTypedLine("ECHO through > LINK.TXT"));
  EXPECT_EQ(read("INSIDE.TXT"), "through\r\n");  // a link within the drive is followed
  // CON is the screen and NUL nothing; no file of those names is made.
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("ECHO to the screen > con"));
  ASSERT_TRUE(shell.runTypedLine("ECHO to nothing > NUL"));
  EXPECT_EQ(host.screen, "to the screen\n");
  EXPECT_FALSE(std::filesystem::exists(drive / "CON"));
  EXPECT_FALSE(std::filesystem::exists(drive / "NUL"));
}

TEST_F(BatchLanguageTest, CopyToAFolderThatIsNoFolderOfTheDriveCreatesNothing) {
  drive.put("SRC.TXT", "src\r\n");
  std::filesystem::create_directory(drive / "SUB");
  // The destinations are a missing folder, the parent of the root, a path that leaves the root and
  // comes back to SUB, another drive letter, and a missing folder for a joined and for a wildcard
  // copy. Stepping above the root is refused even where the host path would end in a real folder.
  for (const char* line : {"COPY SRC.TXT NOSUCH\\NEW.TXT", "COPY SRC.TXT ..\\NEW.TXT",
                           "COPY SRC.TXT ..\\SUB\\NEW.TXT", "COPY SRC.TXT D:NEW.TXT",
                           "COPY SRC.TXT+SRC.TXT NOSUCH\\NEW.TXT", "COPY *.TXT NOSUCH\\"}) {
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_EQ(host.screen, "File creation error\n        0 file(s) copied\n") << line;
  }
  EXPECT_TRUE(std::filesystem::is_empty(drive / "SUB"));
  EXPECT_FALSE(std::filesystem::exists(drive.path().parent_path() / "NEW.TXT"));
  // The same source with a good destination is copied, so the refusals above come from the
  // destination alone.
  ASSERT_TRUE(shell.runTypedLine("COPY SRC.TXT SUB\\NEW.TXT"));
  EXPECT_EQ(read("SUB/NEW.TXT"), "src\r\n");
}

// COPY reads its arguments as every command does: DOS's separators (an "=" too) between words,
// "+" joining sources with or without blanks around it, a switch right after a name.
TEST_F(BatchLanguageTest, CopyTakesItsArgumentsAtDosSeparators) {
  drive.put("A.TXT", "a\r\n");
  drive.put("B.TXT", "b\r\n");
  for (const char* line : {"COPY A.TXT=C.TXT", "COPY A.TXT,C.TXT", "COPY A.TXT;C.TXT/B"}) {
    std::filesystem::remove(drive / "C.TXT");
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_EQ(host.screen, "        1 file(s) copied\n") << line;
    EXPECT_EQ(read("C.TXT"), "a\r\n") << line;
  }
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("COPY A.TXT + B.TXT J.TXT"));
  EXPECT_EQ(host.screen, "A.TXT\nB.TXT\n        1 file(s) copied\n");
  EXPECT_EQ(read("J.TXT"), "a\r\nb\r\n\x1a");
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("COPY /Q A.TXT D.TXT"));
  ASSERT_TRUE(shell.runTypedLine("COPY A.TXT B.TXT D.TXT"));
  ASSERT_TRUE(shell.runTypedLine("COPY"));
  EXPECT_EQ(host.screen, "Invalid switch - /Q\nToo many parameters\nRequired parameter missing\n");
  EXPECT_FALSE(std::filesystem::exists(drive / "D.TXT"));
}

TEST_F(BatchLanguageTest, TextReachesTheTerminalAsCharactersAndFilesAsCodePage437) {
  // Of the escape sequences, just the colour ones (ending in "m") reach the terminal as they are.
  // The title sequence and the cursor query "[6n" have their escape byte turned into its code page
  // 437 picture, the arrow, and the bell byte becomes a bullet. Byte 0x82 is é in that code page.
  drive.put("SHOW.BAT", "REM \x1b]2;PWNED\x07\r\nECHO \x1b[1;33mcaf\x82\x1b[0m \x1b[6n\r\n");
  ASSERT_TRUE(shell.runTypedLine("SHOW"));
  EXPECT_EQ(host.screen,
            "C>REM ←]2;PWNED•\n"
            "\nC>ECHO \x1b[1;33mcafé\x1b[0m ←[6n\n"
            "\x1b[1;33mcafé\x1b[0m ←[6n\n");
  // A typed UTF-8 line is code page 437 in a file; a host command gets it back in UTF-8.
  ASSERT_TRUE(shell.runTypedLine("ECHO café > CAFE.TXT"));
  EXPECT_EQ(read("CAFE.TXT"), "caf\x82\r\n");
  ASSERT_TRUE(shell.runTypedLine("ls CAFÉ"));
  EXPECT_EQ(host.ran.back(), "sh: ls CAFÉ @ " + drive.path().string());
  // The second interpreter is built after the switch to a terminal without UTF-8. The same byte
  // 0x82 in CAFE.TXT now comes out as a plain "e" instead of é.
  host.utf8 = false;
  Interpreter plain(host, drive.path(), bin.path());
  host.screen.clear();
  ASSERT_TRUE(plain.runTypedLine("TYPE CAFE.TXT"));
  EXPECT_EQ(host.screen, "cafe\n");
}

TEST_F(BatchLanguageTest, DosNamesInCodePage437ReachHostNamesInUtf8) {
  drive.makeFolder("CAFÉ");
  drive.put("CAFÉ/MENÜ.TXT", "x\r\n");
  // This name has no form in code page 437. It lies in the root, so it is present while GO and
  // CAFÉ are looked up there, but the DIR of the batch lists CAFÉ and not the root.
  drive.put("日本.TXT", "no DOS name");
  // A batch line holds the name as the setup program's screen typed it, in code page 437.
  drive.put("GO.BAT", "@ECHO OFF\r\nCD CAF\x90\r\nCD\r\nDIR /B\r\n");
  // The typed line is UTF-8, so both the folder name and the text need converting: the file is
  // made in the host's CAFÉ, and its text is the single byte 0x82 with CR LF.
  ASSERT_TRUE(shell.runTypedLine("ECHO é > CAFÉ\\NEU.TXT"));
  ASSERT_TRUE(shell.runTypedLine("GO"));
  EXPECT_EQ(host.screen, "C:\\CAFÉ\nMENÜ.TXT\nNEU.TXT\n");
  EXPECT_EQ(read("CAFÉ/NEU.TXT"), "\x82\r\n");
}

TEST_F(BatchLanguageTest, DosWordsNeverGoToTheHostInAnyCase) {
  drive.put("README.TXT", "hello\r\n");
  for (const char* line : {"type readme.txt", "dir /w", "set TEMP=C:\\TEMP", "if exist x echo y",
                           "xcopy a b", "find \"x\" readme.txt"}) {
    ASSERT_TRUE(shell.runTypedLine(line));
  }
  EXPECT_TRUE(host.ran.empty());
  EXPECT_NE(host.screen.find("hello\n"), std::string::npos);
  // A host command does run and is recorded, so the empty list above is not due to a broken search
  // path.
  ASSERT_TRUE(shell.runTypedLine("ls -l"));
  EXPECT_EQ(host.ran.size(), 1u);
}

TEST_F(BatchLanguageTest, StatusAndErrorlevel) {
  host.statuses["talvero"] = 3;
  // With status 3, the tests for 3 and 2 hold and the one for 4 does not, and both NOT lines stay
  // silent. The ECHO that an IF runs must not reset the level: otherwise the IF NOT lines after it
  // would print.
  drive.put("LEVEL.BAT",
              "@ECHO OFF\r\nTALVERO\r\nIF ERRORLEVEL 4 ECHO four\r\nIF ERRORLEVEL 3 ECHO three\r\n"
              "IF ERRORLEVEL 2 ECHO two or more\r\nIF NOT ERRORLEVEL 2 ECHO below two\r\n"
              "IF NOT ERRORLEVEL 3 ECHO below\r\nnothing-here\r\nECHO goes on\r\n");
  ASSERT_TRUE(shell.runTypedLine("LEVEL"));
  // ERRORLEVEL n holds for the status n and every status above it.
  EXPECT_EQ(host.screen, "three\ntwo or more\nBad command or file name\ngoes on\n");
  // The status follows the last typed line: 1 after an unknown command, 0 after a command that
  // worked, and the program's own 3 after TALVERO.
  ASSERT_TRUE(shell.runTypedLine("nothing-here"));
  EXPECT_EQ(shell.status(), 1);
  ASSERT_TRUE(shell.runTypedLine("ECHO fine"));
  EXPECT_EQ(shell.status(), 0);
  ASSERT_TRUE(shell.runTypedLine("TALVERO"));
  EXPECT_EQ(shell.status(), 3);
}

TEST_F(BatchLanguageTest, DateAndTimeSetTheClock) {
  // The clock counts milliseconds, hence 3600000 for an hour.
  host.clock = 1766188800000 + 8 * 3600000;  // Saturday 12-20-2025, 08:00
  // The replies are taken in turn. Month 13 is refused and the question comes again; 01-02-03 is
  // accepted, with the year 03 taken as 2003.
  host.type("13-45-99");
  host.type("01-02-03");
  ASSERT_TRUE(shell.runTypedLine("DATE"));
  EXPECT_EQ(host.screen,
            "Current date is Sat 12-20-2025\n"
            "Enter new date (mm-dd-yy): 13-45-99\nInvalid date\n"
            "Enter new date (mm-dd-yy): 01-02-03\n");
  // A time given on the line is set without a question and leaves the date alone. The DATE and
  // TIME after it find no reply queued, which counts as an empty answer and keeps the clock.
  ASSERT_TRUE(shell.runTypedLine("TIME 1:30p"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("DATE"));
  ASSERT_TRUE(shell.runTypedLine("TIME"));
  EXPECT_EQ(host.screen,
            "Current date is Thu 01-02-2003\nEnter new date (mm-dd-yy): \n"
            "Current time is  1:30:00.00p\nEnter new time: \n");
  // $_ starts a new line, $P is the current path and $G is ">". $T shows the 24-hour form, 13:30,
  // where TIME shows 1:30 with a "p".
  ASSERT_TRUE(shell.runTypedLine("PROMPT $D $T$_$P$G"));
  host.screen.clear();
  host.type("EXIT");
  shell.interact();
  EXPECT_EQ(host.screen, "Thu 01-02-2003 13:30:00.00\nC:\\>EXIT\n");
}

TEST_F(BatchLanguageTest, DelOfAllFilesAsksFirst) {
  drive.put("A.TXT", "a");
  drive.put("B.TXT", "b");
  // "x" is neither yes nor no, so the warning and question are shown again; "n" then ends the
  // command with both files still there. ERASE with "." means the whole folder, so it asks as
  // well.
  host.type("x");
  host.type("n");
  ASSERT_TRUE(shell.runTypedLine("DEL *.*"));
  EXPECT_TRUE(std::filesystem::exists(drive / "A.TXT"));
  host.type("Y");
  ASSERT_TRUE(shell.runTypedLine("ERASE ."));
  EXPECT_FALSE(std::filesystem::exists(drive / "A.TXT"));
  EXPECT_FALSE(std::filesystem::exists(drive / "B.TXT"));
  EXPECT_EQ(host.screen,
            "All files in directory will be deleted!\nAre you sure (Y/N)?x\n"
            "All files in directory will be deleted!\nAre you sure (Y/N)?n\n"
            "All files in directory will be deleted!\nAre you sure (Y/N)?Y\n");
}

// Any pattern that stands for every name asks as *.* does; one that leaves a name out does not.
TEST_F(BatchLanguageTest, DelAsksForEveryPatternThatMatchesEveryName) {
  for (const char* pattern : {"*.*", "????????.???", "*.???", "?*.*", "*", "*.?*"}) {
    drive.put("A.TXT", "a");
    host.screen.clear();
    host.type("N");
    ASSERT_TRUE(shell.runTypedLine(std::string("DEL ") + pattern));
    EXPECT_EQ(host.screen, "All files in directory will be deleted!\nAre you sure (Y/N)?N\n")
        << pattern;
    EXPECT_TRUE(std::filesystem::exists(drive / "A.TXT")) << pattern;
  }
  for (const char* pattern : {"*.", "???????.???", "*.??", "A*.*"}) {
    drive.put("A.TXT", "a");
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(std::string("DEL ") + pattern));
    EXPECT_EQ(host.screen.find("Are you sure"), std::string::npos) << pattern;
  }
}

// DEL, MD and RD take one name: with two they say so and do nothing.
TEST_F(BatchLanguageTest, DelMdAndRdWithTwoNamesDoNothing) {
  drive.put("A.TXT", "a");
  drive.put("B.TXT", "b");
  drive.makeFolder("ONE");
  drive.makeFolder("TWO");
  for (const char* line : {"DEL A.TXT B.TXT", "erase a.txt,b.txt", "DEL A.TXT;B.TXT", "MD NEW OTHER",
                           "RD ONE TWO", "rmdir one=two"}) {
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_EQ(host.screen, "Too many parameters\n") << line;
    EXPECT_EQ(shell.status(), 1) << line;
  }
  for (const char* name : {"A.TXT", "B.TXT", "ONE", "TWO"}) {
    EXPECT_TRUE(std::filesystem::exists(drive / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(drive / "NEW"));
}

// At the prompt COPY asks before it writes over a file; Yes, No and All answer it. A batch file
// is not asked unless COPYCMD or /-Y says so; /Y and COPYCMD=/Y never ask.
TEST_F(BatchLanguageTest, CopyAsksBeforeItWritesOverAFileAtThePrompt) {
  drive.put("A.TXT", "new");
  drive.put("B.TXT", "old b");
  drive.makeFolder("SUB");
  drive.put("SUB/A.TXT", "old sub");
  host.type("maybe");
  host.type("n");
  ASSERT_TRUE(shell.runTypedLine("COPY A.TXT B.TXT"));
  host.type("Yes");
  ASSERT_TRUE(shell.runTypedLine("copy a.txt sub"));
  EXPECT_EQ(host.screen,
            "Overwrite B.TXT (Yes/No/All)?maybe\nOverwrite B.TXT (Yes/No/All)?n\n"
            "        0 file(s) copied\n"
            "Overwrite SUB\\A.TXT (Yes/No/All)?Yes\n        1 file(s) copied\n");
  EXPECT_EQ(read("B.TXT"), "old b");
  EXPECT_EQ(read("SUB/A.TXT"), "new");

  drive.put("C.TXT", "c");
  drive.put("SUB/C.TXT", "old c");
  drive.put("SUB/A.TXT", "old sub");
  host.screen.clear();
  host.type("a");
  ASSERT_TRUE(shell.runTypedLine("COPY *.TXT SUB"));
  EXPECT_EQ(host.screen, "A.TXT\nOverwrite SUB\\A.TXT (Yes/No/All)?a\nB.TXT\nC.TXT\n"
                         "        3 file(s) copied\n");
  EXPECT_EQ(read("SUB/C.TXT"), "c");

  for (const char* line : {"COPY /Y A.TXT B.TXT", "COPY A.TXT B.TXT /-Y /Y"}) {
    drive.put("B.TXT", "old b");
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_EQ(host.screen, "        1 file(s) copied\n") << line;
    EXPECT_EQ(read("B.TXT"), "new") << line;
  }
  drive.put("B.TXT", "old b");
  ASSERT_TRUE(shell.runTypedLine("SET COPYCMD=/Y"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("COPY A.TXT B.TXT"));
  EXPECT_EQ(read("B.TXT"), "new");
  drive.put("B.TXT", "old b");
  host.type("N");
  ASSERT_TRUE(shell.runTypedLine("COPY A.TXT B.TXT /-Y"));
  EXPECT_EQ(read("B.TXT"), "old b");
  ASSERT_TRUE(shell.runTypedLine("SET COPYCMD="));

  drive.put("IN.BAT", "@COPY A.TXT B.TXT > NUL\r\n");
  ASSERT_TRUE(shell.runTypedLine("IN"));
  EXPECT_EQ(read("B.TXT"), "new");  // a batch file is not asked
  drive.put("B.TXT", "old b");
  drive.put("ASK.BAT", "@SET COPYCMD=/-Y\r\n@COPY A.TXT B.TXT > NUL\r\n@SET COPYCMD=\r\n");
  host.screen.clear();
  host.type("N");
  ASSERT_TRUE(shell.runTypedLine("ASK"));
  EXPECT_EQ(host.screen, "Overwrite B.TXT (Yes/No/All)?N\n");
  EXPECT_EQ(read("B.TXT"), "old b");
}

// "+" after a wildcard into a wildcard pairs the files by name; /A and /B act from where they
// stand: a text source to a byte destination has no byte 26 added.
TEST_F(BatchLanguageTest, CopyPairsWildcardsAndTakesItsModesFromWhereTheyStand) {
  drive.put("A.TXT", "a\r\n\x1a");
  drive.put("B.TXT", "b\r\n");
  drive.put("A.REF", "ar\r\n");
  drive.put("C.REF", "cr\r\n");
  ASSERT_TRUE(shell.runTypedLine("COPY *.TXT+*.REF *.DOC"));
  EXPECT_EQ(read("A.DOC"), "a\r\nar\r\n\x1a");
  EXPECT_EQ(read("B.DOC"), "b\r\n\x1a");  // no B.REF: B.TXT alone
  EXPECT_FALSE(std::filesystem::exists(drive / "C.DOC"));
  EXPECT_EQ(host.screen, "A.TXT\nA.REF\nB.TXT\n        2 file(s) copied\n");
  const std::pair<const char*, const char*> modes[] = {
      {"COPY A.TXT /A X.OUT /B", "a\r\n"},     {"COPY A.TXT /A X.OUT", "a\r\n\x1a"},
      {"COPY /A A.TXT X.OUT", "a\r\n\x1a"},     {"COPY A.TXT X.OUT /A", "a\r\n\x1a\x1a"},
      {"COPY A.TXT X.OUT", "a\r\n\x1a"},        {"COPY A.TXT+B.TXT X.OUT /B", "a\r\nb\r\n"},
      {"COPY /B A.TXT+B.TXT X.OUT", "a\r\n\x1a" "b\r\n"},
  };
  for (const auto& [line, bytes] : modes) {
    ASSERT_TRUE(shell.runTypedLine(std::string(line) + " /Y > NUL"));
    EXPECT_EQ(read("X.OUT"), bytes) << line;
  }
}

// /? anywhere among a command's words shows its help and does nothing else; REN renames files,
// never a folder; with ECHO ON each command of a FOR shows as it runs.
TEST_F(BatchLanguageTest, HelpAnywhereRenOfFilesAndForUnderEchoOn) {
  drive.put("A.TXT", "a");
  drive.makeFolder("SUB");
  ASSERT_TRUE(shell.runTypedLine("COPY A.TXT B.TXT /? > HELP.OUT"));
  EXPECT_EQ(read("HELP.OUT"), std::string(helpOf("COPY")));
  EXPECT_FALSE(std::filesystem::exists(drive / "B.TXT"));
  ASSERT_TRUE(shell.runTypedLine("DEL A.TXT /?"));
  EXPECT_TRUE(std::filesystem::exists(drive / "A.TXT"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("REN SUB NEWSUB"));
  ASSERT_TRUE(shell.runTypedLine("REN S* T*"));
  EXPECT_EQ(host.screen, "Duplicate file name or file not found\n"
                         "Duplicate file name or file not found\n");
  EXPECT_TRUE(std::filesystem::is_directory(drive / "SUB"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("FOR %x IN (one two) DO ECHO %x"));
  EXPECT_EQ(host.screen, "\nC>ECHO one\none\n\nC>ECHO two\ntwo\n");
  drive.put("QUIET.BAT", "@ECHO OFF\r\nFOR %%x IN (one) DO ECHO %%x\r\n");
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("QUIET"));
  EXPECT_EQ(host.screen, "one\n");
}

TEST_F(BatchLanguageTest, DirListsDosNamesInNameOrder) {
  drive.put("readme.txt", "hello\r\n");
  // The size of 1234 makes the listing use its thousands separator. With the 7 bytes of readme.txt
  // the total is 1,241; the folder counts among the 3 files but adds no bytes, and the long host
  // name is left out of both figures.
  drive.put("B", std::string(1234, 'x'));
  drive.put("a long host name.text", "not a DOS name");
  drive.makeFolder("Lotus");
  // tm_year counts from 1900 and tm_mon from 0, so this is December 20, 2026. With tm_isdst at -1,
  // mktime settles daylight saving itself, and the listing shows 2:05p in whatever zone the test
  // runs.
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 20;
  when.tm_hour = 14;
  when.tm_min = 5;
  when.tm_isdst = -1;
  const utimbuf times{std::mktime(&when), std::mktime(&when)};
  for (const char* name : {"readme.txt", "B", "Lotus"}) ::utime((drive / name).c_str(), &times);
  ASSERT_TRUE(shell.runTypedLine("DIR"));
  const std::string listing =
      "\n"
      " Volume in drive C has no label\n"
      " Directory of C:\\\n"
      "\n"
      "B                    1,234 12-20-26   2:05p\n"
      "LOTUS        <DIR>         12-20-26   2:05p\n"
      "README   TXT             7 12-20-26   2:05p\n"
      "        3 file(s)          1,241 bytes\n";
  // The free space depends on the machine, so the listing is compared up to its totals and the
  // last line by its ending.
  EXPECT_EQ(host.screen.substr(0, listing.size()), listing);
  EXPECT_TRUE(host.screen.ends_with(" bytes free\n"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("dir /w"));
  // Each name of the wide form fills 16 characters, the last one included, and a folder stands in
  // brackets.
  EXPECT_NE(host.screen.find("\nB               [LOTUS]         README.TXT      \n"), std::string::npos);
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("DIR LOTUS /B"));
  ASSERT_TRUE(shell.runTypedLine("DIR *.BAT"));
  EXPECT_TRUE(host.screen.ends_with("File not found\n"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("DIR /X"));
  EXPECT_EQ(host.screen, "Invalid switch - /X\n");
}

TEST_F(BatchLanguageTest, ForCallsABatchFileForEachItemAndGotoLeavesTheLoop) {
  drive.put("A.TXT", "a");
  drive.put("B.TXT", "b");
  // CALL comes back to the loop, so SHOW runs for A.TXT and then for B.TXT. GOTO ends the second
  // loop at its first item and jumps past "skipped". The FOR inside SHOW is allowed because it
  // belongs to a called batch file; a FOR written directly after another's DO is refused.
  drive.put("LOOP.BAT",
              "@ECHO OFF\r\nFOR %%F IN (*.TXT) DO CALL SHOW %%F\r\nFOR %%F IN (1 2 3) DO GOTO out\r\n"
              "ECHO skipped\r\n:out\r\nFOR %%F IN (x) DO FOR %%G IN (y) DO ECHO nested\r\n");
  drive.put("SHOW.BAT", "@ECHO shown %1\r\n@FOR %%G IN (inner) DO ECHO %%G of %1\r\n");
  ASSERT_TRUE(shell.runTypedLine("LOOP"));
  EXPECT_EQ(host.screen,
            "shown A.TXT\ninner of A.TXT\nshown B.TXT\ninner of B.TXT\nFOR cannot be nested\n");
}

TEST_F(BatchLanguageTest, CallThatNeverEndsStopsAtItsDepth) {
  // CALL keeps its caller waiting, so each round goes one level deeper until the limit is met and
  // the message ends the chain.
  drive.put("SELF.BAT", "@CALL SELF\r\n");
  ASSERT_TRUE(shell.runTypedLine("SELF"));
  EXPECT_NE(host.screen.find("Insufficient memory\n"), std::string::npos);
}

// A variable that keeps doubling meets the end of the environment's space, as in DOS, instead of
// taking all the machine's memory; SET, PATH and PROMPT then leave the environment as it was.
TEST_F(BatchLanguageTest, EnvironmentHasLimitedSpace) {
  std::string grow = "@ECHO OFF\r\nSET A=xxxxxxxxxxxxxxxx\r\n";
  // Sixteen characters doubled ten times make 16384. The eleventh doubling would need 32768 and is
  // refused, so A keeps 16384. SET B, PATH and PROMPT each ask for about as much again and fail
  // too, which gives the four messages, while the short C still fits.
  for (int i = 0; i < 11; ++i) grow += "SET A=%A%%A%\r\n";
  grow += "SET B=%A%\r\nPATH C:\\%A%\r\nPROMPT %A%\r\nSET C=c\r\nSET > SET.TXT\r\n";
  drive.put("GROW.BAT", grow);
  ASSERT_TRUE(shell.runTypedLine("GROW"));
  EXPECT_EQ(host.screen, "Out of environment space\nOut of environment space\n"
                         "Out of environment space\nOut of environment space\n");
  EXPECT_EQ(read("SET.TXT"),
            "COMSPEC=C:\\COMMAND.COM\r\nA=" + std::string(16384, 'x') + "\r\nC=c\r\n");
}

// Ctrl+C stops TYPE, COPY, DIR and MORE part way, as on DOS; an unfinished copy leaves nothing.
TEST_F(BatchLanguageTest, CtrlCStopsTheFileCommandsPartWay) {
  std::string big;
  // The 20000 lines come to 228,890 bytes, so a screen below 70,000 characters means that the
  // command stopped well before the end.
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
  drive.put("BIG.TXT", big);
  for (int i = 0; i < 40; ++i) drive.put("F" + std::to_string(i) + ".TXT", "f");
  for (const char* line : {"TYPE BIG.TXT", "COPY BIG.TXT NEW.TXT", "DIR", "TYPE BIG.TXT | MORE > OUT.TXT"}) {
    host.screen.clear();
    // The count of checks runs on from one command to the next, so the target is set relative to
    // it. The Ctrl+C comes at the second check from here, once the command has begun.
    host.ctrlCAtCheck = host.interruptChecks + 2;
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_LT(host.screen.size(), 70000u) << line;
    // COPY and DIR end with a "file(s)" total, so its absence shows that they did not run to their
    // end.
    EXPECT_EQ(host.screen.find("file(s)"), std::string::npos) << line;
  }
  EXPECT_FALSE(std::filesystem::exists(drive / "NEW.TXT"));
  EXPECT_LT(read("OUT.TXT").size(), big.size());
}

TEST_F(BatchLanguageTest, SlashQuestionMarkShowsACommandsHelpAndHelpListsThem) {
  drive.put("KEEP.TXT", "kept");
  // With /? the command must print its help and delete nothing, with or without a blank before the
  // slash; KEEP.TXT would show a deletion. In a file the help keeps its CR LF, so it equals helpOf
  // byte for byte, while the screen gets bare line feeds.
  ASSERT_TRUE(shell.runTypedLine("DEL /? > DEL.TXT"));
  ASSERT_TRUE(shell.runTypedLine("del/?"));
  ASSERT_TRUE(shell.runTypedLine("HELP > HELP.TXT"));
  EXPECT_EQ(read("DEL.TXT"), std::string(helpOf("DEL")));
  EXPECT_EQ(read("KEEP.TXT"), "kept");
  EXPECT_NE(host.screen.find("Deletes files.\n"), std::string::npos);
  const std::string list = read("HELP.TXT");
  EXPECT_NE(list.find("COPY     Copies files, or joins them into one.\r\n"), std::string::npos);
  EXPECT_NE(list.find("VOL      Shows the drive's label.\r\n"), std::string::npos);
}

// Every entry of the table, by its name and each alias, answers /? with its help before anything
// else it would do (no switch refused, no file touched), and HELP lists each once by name.
TEST_F(BatchLanguageTest, EveryEntryAnswersSlashQuestionMarkWithItsHelp) {
  ASSERT_TRUE(shell.runTypedLine("HELP > HELP.TXT"));
  const std::string list = read("HELP.TXT");
  for (const CommandEntry* entry : allCommands()) {
    std::vector<std::string> names{std::string(entry->name)};
    for (std::string_view aliases = entry->aliases; !aliases.empty();) {
      const auto blank = aliases.find(' ');
      names.emplace_back(aliases.substr(0, blank));
      aliases = blank == std::string_view::npos ? std::string_view() : aliases.substr(blank + 1);
    }
    for (const std::string& name : names) {
      std::filesystem::remove(drive / "OUT.TXT");
      ASSERT_TRUE(shell.runTypedLine(name + " /? /Z > OUT.TXT")) << name;
      EXPECT_EQ(read("OUT.TXT"), entry->help) << name;
      EXPECT_EQ(shell.status(), 0) << name;
    }
    std::string line(entry->name);
    line.resize(9, ' ');
    line += entry->help.substr(0, entry->help.find("\r\n") + 2);
    EXPECT_NE(list.find(line), std::string::npos) << entry->name;
  }
}

// EDIT hands the host's editor the file of the drive that a DOS name reaches (its letter case on
// the host, a new name in upper case), or no file; a wildcard, a folder that is not there and a
// second name are refused; without an editor, or in a session that allows none, it says so.
TEST_F(BatchLanguageTest, EditOpensTheHostsEditorOnAFileOfTheDrive) {
  drive.put("Notes.txt", "n");
  std::filesystem::create_directory(drive / "SUB");
  const std::string root = drive.path().string();
  struct Case {
    const char* line;
    std::string ran;     // what the host was asked, "" for nothing
    std::string screen;  // the shell's message
  };
  const Case cases[] = {
      {"EDIT notes.txt", "editor: " + root + "/Notes.txt @ " + root, ""},
      {"EDIT sub\\new.txt", "editor: " + root + "/SUB/NEW.TXT @ " + root, ""},
      {"EDIT", "editor:  @ " + root, ""},
      {"EDIT *.TXT", "", "Invalid parameter\n"},
      {"EDIT NOSUCH\\A.TXT", "", "Invalid directory\n"},
      {"EDIT A.TXT B.TXT", "", "Too many parameters\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    host.ran.clear();
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(c.line));
    EXPECT_EQ(host.ran.empty() ? "" : host.ran.front(), c.ran);
    EXPECT_EQ(host.screen, c.screen);
  }
  host.editorEnd = CommandHost::EditorEnd::noEditor;
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("EDIT A.TXT"));
  EXPECT_EQ(host.screen, "No editor found: install nano or vi, or set EDITOR to the one you use\n");
  host.editorEnd = CommandHost::EditorEnd::refused;
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("EDIT A.TXT"));
  EXPECT_EQ(host.screen, "EDIT is not available in this session\n");
}

// HELP's list, longer than a screen, stops after 24 lines at "-- More --" until a key, as MORE
// does; Ctrl+C there ends it. Into a file it goes unbroken (above).
TEST_F(BatchLanguageTest, HelpOnTheTerminalIsShownAScreenfulAtATime) {
  host.screen.clear();
  const int waited = host.keysWaited;
  ASSERT_TRUE(shell.runTypedLine("HELP"));
  EXPECT_EQ(host.keysWaited, waited + 1);
  std::vector<std::string> rows;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = host.screen.find('\n', start)) != std::string::npos;
       start = end + 1)
    rows.push_back(host.screen.substr(start, end - start));
  ASSERT_GE(rows.size(), 26u);
  EXPECT_EQ(rows[24], "-- More --");
  EXPECT_EQ(rows[0].substr(0, 9), "ATTRIB   ");
  EXPECT_NE(host.screen.find("Type a command and /? for its help."), std::string::npos);

  host.screen.clear();
  host.keyInterrupts = true;
  shell.runTypedLine("HELP");
  EXPECT_NE(host.screen.find("-- More --"), std::string::npos);
  EXPECT_EQ(host.screen.find("Type a command and /? for its help."), std::string::npos);
}

// COMMAND /C runs a batch file in a second interpreter: the caller goes on with its next line, its
// ECHO state stays its own, and the COMMAND line's redirection takes everything the second one
// writes. EXIT ends only the second interpreter; one that starts itself stops at a depth.
TEST_F(BatchLanguageTest, CommandSlashCRunsASecondInterpreterAndComesBack) {
  drive.put("CALLER.BAT",
            "@ECHO OFF\r\nCOMMAND /C SUB first\r\nECHO after command >> OUT.TXT\r\n"
            "%COMSPEC% /c SUB second\r\nECHO after comspec >> OUT.TXT\r\n"
            "COMMAND /C SUB third>LOG.TXT\r\ncommand.com /C EXIT\r\nECHO > STATE.TXT\r\n"
            "COMMAND /C NOSUCH\r\nECHO last >> OUT.TXT\r\n");
  drive.put("SUB.BAT", "@ECHO ON\r\n@ECHO in sub %1 >> OUT.TXT\r\n@ECHO to log %1\r\n"
                       "@DIR /B NOSUCH.*\r\n");
  ASSERT_TRUE(shell.runTypedLine("CALLER"));
  EXPECT_EQ(read("OUT.TXT"),
            "in sub first\r\nafter command\r\nin sub second\r\nafter comspec\r\n"
            "in sub third\r\nlast\r\n");
  EXPECT_EQ(read("LOG.TXT"), "to log third\r\nFile not found\r\n");
  EXPECT_EQ(read("STATE.TXT"), "ECHO is off\r\n");
  EXPECT_EQ(host.screen,
            "to log first\nFile not found\nto log second\nFile not found\n"
            "Bad command or file name\n");
  EXPECT_TRUE(shell.echoOn());  // the prompt's ECHO came back after the caller ended

  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("COMMAND /? > HELP.TXT"));
  EXPECT_EQ(read("HELP.TXT"), std::string(helpOf("COMMAND")));
  ASSERT_TRUE(shell.runTypedLine("COMMAND /X"));
  EXPECT_EQ(host.screen, "Invalid switch - /X\n");
  drive.put("SELF.BAT", "@COMMAND /C SELF\r\n");
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("SELF"));
  EXPECT_EQ(host.screen, "Insufficient memory\n");
  // Without /C the second interpreter reads lines until EXIT, then the first goes on.
  host.type("ECHO inside");
  host.type("EXIT");
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("COMMAND"));
  EXPECT_NE(host.screen.find("C>ECHO inside\ninside\n"), std::string::npos);
  EXPECT_TRUE(shell.runTypedLine("ECHO still here"));
}

}  // namespace
}  // namespace talvero::shell
