// Start-up of the menu program: the sample menu's screen, the not-found path, damaged files and
// files that the setup program never writes.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "menu_run.h"
#include "support/screen_text.h"

namespace talvero::testing {
namespace {

// The sample menu as it shows at 07-04-1986 with the clock at `clock`.
std::vector<std::string> sampleScreen(std::string_view clock) {
  std::vector<std::string> rows(26);
  rows[1] = overlay(overlay(overlay(std::string(80, ' '), 1, " 07-04-1986"), 12,
                            std::string(22, ' ') + "MAIN MENU"),
                    72, clock);
  for (int r = 2; r <= 25; ++r) rows[static_cast<std::size_t>(r)] = frameRow(r);
  rows[5] = overlay(rows[5], 30, "1 - Telecommunications");
  rows[7] = overlay(rows[7], 30, "2 - Spreadsheet");
  rows[10] = overlay(rows[10], 30, "B - Basic");
  rows[12] = overlay(rows[12], 30, "R - Return to DOS");
  rows[23] = overlay(rows[23], 25, "Please enter your selection: ");
  return rows;
}

// The first row that begins with `text`, or 0.
int rowBeginningWith(const MenuRun& menu, std::string_view text) {
  for (int r = 1; r <= 25; ++r) {
    if (menu.row(r).starts_with(text)) return r;
  }
  return 0;
}

TEST(MenuStartup, SampleFixtureIsTheSavedSampleMenu) { EXPECT_EQ(kSampleDataFile.size(), 347u); }

TEST(MenuStartup, SampleMenuScreenRowByRow) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  EXPECT_FALSE(menu.run());
  const auto expected = sampleScreen("10:00 am");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(menu.row(r), expected[r]) << "row " << r;

  // Colours: date, frame, lines and clock in the foreground; the title and the prompt in theirs.
  EXPECT_EQ(menu.attribute(1, 2), 11);
  EXPECT_EQ(menu.attribute(1, 34), 10);
  EXPECT_EQ(menu.attribute(1, 72), 11);
  EXPECT_EQ(menu.attribute(2, 2), 11);
  EXPECT_EQ(menu.attribute(5, 30), 11);
  EXPECT_EQ(menu.attribute(23, 25), 14);
  EXPECT_EQ(menu.attribute(23, 53), 14);
  EXPECT_EQ(menu.attribute(25, 80), 11);
  const ScreenImage& image = menu.terminal.image();
  EXPECT_FALSE(image.cursorVisible);
  EXPECT_EQ(image.cursorRow, 23);
  EXPECT_EQ(image.cursorColumn, 54);
  EXPECT_EQ(image.border, 0);
  EXPECT_EQ(menu.program.state.idleCount, 0);
  EXPECT_EQ(menu.program.state.lastMinute, "10:00");
}

TEST(MenuStartup, LoadsTheCommandTableWithKeysInFileOrder) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.run();
  std::vector<std::string> keys;
  for (const CommandEntry& entry : menu.program.commandTable.entries) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "1", "2", "2", "2", "2", "B", "B", "R", ""}));
  EXPECT_EQ(menu.program.commandTable.entries[4].command, "CD \\");
  EXPECT_EQ(menu.program.config.lines[2].password, "KELP");
  EXPECT_EQ(menu.program.config.promptText, "Please enter your selection: ");
  EXPECT_EQ(menu.program.config.blankMinutes, 10);
  EXPECT_EQ(menu.program.config.colors.help, 2);
  EXPECT_EQ(menu.program.config.colors.prompt, 14);
}

TEST(MenuStartup, NotFoundEmptiesProcessiAndShowsTheTwoMessages) {
  MenuRun menu;
  menu.writeFile("PROCESSI.BAT", "basica\r\nMENU\r\n\x1a");
  EXPECT_TRUE(menu.run());
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kNoCommand);
  EXPECT_EQ(menu.row(1), padded("TALVERO.dat was not found"));
  EXPECT_EQ(menu.row(2), padded("Run TALVEROS to create TALVERO.dat"));
  for (int r = 3; r <= 25; ++r) EXPECT_EQ(menu.row(r), padded("")) << "row " << r;
  EXPECT_EQ(menu.attribute(1, 1), 7);
  EXPECT_TRUE(menu.terminal.image().cursorVisible);
}

// The failure happens while the not-found handler runs, so it is reported as unhandled and the
// program ends before the two messages.
TEST(MenuStartup, NotFoundPathThatCannotWriteProcessiEndsWithTheReport) {
  MenuRun menu;
  // PROCESSI.BAT is emptied first (the folder read, the file made); then the folder is read for
  // the data file and again for PROCESSI.BAT, whose new content fails to be created.
  menu.files.injectFault(5, EROFS);
  EXPECT_TRUE(menu.run());
  EXPECT_EQ(rowBeginningWith(menu, "TALVERO.dat was not found"), 0);
  EXPECT_NE(rowBeginningWith(menu, "Disk Write Protect in line 1100"), 0);
}

TEST(MenuStartup, DataFileNameIgnoresLetterCase) {
  MenuRun menu;
  menu.writeFile("TALVERO.DAT", kSampleDataFile);
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.row(7), overlay(frameRow(7), 30, "2 - Spreadsheet"));
}

// A damaged file ends the program (exit status 1) on a cleared screen with two lines: what is
// wrong, naming the record and the failure (its step by its failure point, the same number
// whatever the program's source), and what to do. PROCESSI.BAT holds no command: MENU.BAT's next
// line must not run the last selection again.
TEST(MenuStartup, DamagedDataFileSaysWhereAndWhatToDoAndLeavesNoCommand) {
  struct Case {
    const char* name;
    std::string file;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"cut before the end record", kSampleDataFile.substr(0, 120),
       "TALVERO.DAT is damaged at record 6 (Input past end in line 1020)"},
      {"empty file", "", "TALVERO.DAT is damaged at record 1 (Input past end in line 1010)"},
      {"words", "hello world\n",
       "TALVERO.DAT is damaged at record 1 (Input past end in line 1010)"},
      {"row off the screen",
       dataFile({R"( 11 0 0 10 "T")", R"( 5 "A - near")", R"( 30 "X - far")", R"( 0 "X")",
                 R"( 99  10 2 14 "P ")"}),
       "TALVERO.DAT is damaged at record 3 (Illegal function call in line 1050)"},
      {"number out of range", dataFile({R"( 11 0 0 10 "T")", R"( 40000 "X")"}),
       "TALVERO.DAT is damaged at record 2 (Overflow in line 1020)"},
      {"colour out of range", dataFile({R"( 40 0 0 10 "T")", R"( 99  10 2 14 "P ")"}),
       "TALVERO.DAT is damaged at record 1 (Illegal function call in line 1030)"},
      {"title colour out of range", dataFile({R"( 11 0 0 32 "T")", R"( 99  10 2 14 "P ")"}),
       "TALVERO.DAT is damaged at record 1 (Illegal function call in line 1040)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRun menu;
    menu.writeFile("talvero.dat", c.file);
    menu.writeFile("PROCESSI.BAT", "OLD\r\n\x1a");
    EXPECT_TRUE(menu.run());
    EXPECT_EQ(menu.status, 1);
    EXPECT_EQ(menu.row(1), padded(c.what));
    EXPECT_EQ(menu.row(2), padded("Run TALVEROS to make a new menu"));
    for (int r = 3; r <= 25; ++r) EXPECT_EQ(menu.row(r), padded("")) << "row " << r;
    EXPECT_EQ(menu.attribute(1, 1), 0x07);
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kNoCommand);
    EXPECT_TRUE(menu.terminal.image().cursorVisible);
  }
}

TEST(MenuStartup, KeysTypedBeforeThePromptAreDiscarded) {
  MenuRun menu;
  menu.writeFile("talvero.dat", kSampleDataFile);
  menu.terminal.type("2");
  menu.terminal.whenIdle([&] { menu.terminal.type("1"); });
  EXPECT_TRUE(menu.run());
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), "basica PC-TALK\r\nMENU\r\n\x1a");
}

TEST(MenuStartup, MenuWithoutLinesDrawsFrameAndTitleAndEveryKeyTogglesHelp) {
  MenuRun menu;
  menu.writeFile("talvero.dat", dataFile({R"( 11 0 0 10 "  EMPTY")", R"( 99  0 2 14 "Go: ")"}));
  menu.terminal.whenIdle([&] { menu.terminal.type("1"); });
  EXPECT_FALSE(menu.run());
  EXPECT_EQ(menu.row(1).substr(11, 7), "  EMPTY");
  EXPECT_EQ(menu.row(5), overlay(frameRow(5), 1, helpBoxRows()[1]));
  EXPECT_EQ(menu.row(23), overlay(frameRow(23), 25, "Go: "));
  EXPECT_EQ(menu.readFile("PROCESSI.BAT"), kNoCommand);
}

// Files that the setup program never writes keep the menu usable.
TEST(MenuStartup, UnusualDataFilesKeepTheMenuUsable) {
  std::string manyLines = R"( 11 0 0 10 "T")" "\r\n";
  for (int i = 0; i < 25; ++i) {
    const char key = static_cast<char>('A' + i);
    manyLines += " " + std::to_string(4 + i % 19) + " \"" + key + " - line\"\r\n";
    manyLines += std::string(" 0 \"RUN ") + key + "\"\r\n";
  }
  manyLines += " 99  0 2 14 \"P \"\r\n\x1a";

  std::string manyCommands = R"( 11 0 0 10 "T")" "\r\n" R"( 5 "A - all")" "\r\n";
  std::string threeHundred;
  for (int i = 1; i <= 305; ++i) {
    manyCommands += " 0 \"C" + std::to_string(i) + "\"\r\n";
    if (i <= 300) threeHundred += "C" + std::to_string(i) + "\r\n";
  }
  manyCommands += " 99  0 2 14 \"P \"\r\n\x1a";

  struct Case {
    const char* name;
    std::string file;
    std::string keys;
    std::string processi;
  };
  const std::vector<Case> cases = {
      {"23rd line still selects", manyLines, "w", "RUN W\r\n\x1a"},
      {"24th line is left out", manyLines, "x", kNoCommand},
      {"commands past the 300th are left out", manyCommands, "a", threeHundred + "\x1a"},
      {"records before the first line are left out",
       dataFile({R"( 11 0 0 10 "T")", R"( 0 "STRAY")", R"( 1 "PW")", R"( 5 "A - a")",
                 R"( 0 "MINE")", R"( 99  0 2 14 "P ")"}),
       "a", "MINE\r\n\x1a"},
      {"an empty line text selects nothing",
       dataFile({R"( 11 0 0 10 "T")", R"( 5 "")", R"( 0 "NOKEY")", R"( 6 "A - a")",
                 R"( 0 "MINE")", R"( 99  0 2 14 "P ")"}),
       "a", "MINE\r\n\x1a"},
      {"records after the end record are never read",
       dataFile({R"( 11 0 0 10 "T")", R"( 99  0 2 14 "P ")", R"( 5 "A - late")",
                 R"( 0 "LATE")"}),
       "a", kNoCommand},
  };
  for (const Case& c : cases) {
    MenuRun menu;
    menu.writeFile("talvero.dat", c.file);
    menu.terminal.whenIdle([&] { menu.terminal.type(c.keys); });
    EXPECT_EQ(menu.run(), c.processi != kNoCommand) << c.name;
    EXPECT_EQ(menu.readFile("PROCESSI.BAT"), c.processi) << c.name;
  }
}

}  // namespace
}  // namespace talvero::testing
