// The command editors: the selections' DOS commands (choice 6) and the batch files (choice 7).
#include <gtest/gtest.h>

#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

constexpr int kFg = 11, kTitle = 10, kHelp = 2;
// Both texts fill the 51 columns between the borders of the box, so they fully cover the editing
// instructions when paging resumes.
const std::vector<std::string> kPagingTexts = {
    "    Press C to make changes -- press any other     ",
    "    key to display the next selection.             "};

// A command has 60 cells, columns 10 to 69; the 61st column is compared too, to see that it stays
// blank.
std::string shownCommand(std::string_view command) { return padded(command, 61); }

// All ten rows are compared, also those past the end of the list, so commands left over from a
// longer list shown before would fail the check.
void expectCommandRows(const SetupSession& s, const std::vector<std::string>& commands) {
  for (int j = 0; j < 10; ++j) {
    const std::string expected = j < static_cast<int>(commands.size()) ? commands[j] : "";
    EXPECT_EQ(s.text(j + 7, 10, 61), shownCommand(expected)) << "row " << j + 7;
  }
}

TEST(SetupCommandEditors, SelectionCommandsScreen) {
  SetupSession s;
  s.term.type(" 6");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 16, 17), "DOS COMMANDS for ");
  EXPECT_EQ(s.attr(1, 16), kTitle);
  // The heading text has columns 33 to 78, up to the one before the frame at 79.
  EXPECT_EQ(s.text(1, 33, 46), padded("1 - Telecommunications", 46));
  EXPECT_EQ(s.attr(1, 33), kTitle);
  for (int row = 7; row <= 16; ++row) {
    EXPECT_EQ(s.ch(row, 9), '>') << row;
    EXPECT_EQ(s.attr(row, 9), kHelp) << row;
  }
  expectCommandRows(s, {"basica PC-TALK", "MENU"});
  EXPECT_EQ(s.attr(7, 10), kFg);
  expectBox(s, 20, 14, 53, "    INSTRUCTIONS     ", kPagingTexts, kHelp);
}

TEST(SetupCommandEditors, OtherKeysPageThroughTheLinesWithoutChangingAnything) {
  SetupSession s;
  s.putSampleFiles();
  s.put("TALVERO.DAT",
        " 11 0 0 10 \"T\"\r\n 5 \"1 - A much longer selection text\"\r\n 0 \"ONE\"\r\n"
        " 7 \"2 - Short\"\r\n 0 \"\"\r\n 99  10 2 14 \"P \"\r\n\x1a");
  s.term.type(" 6x");
  s.term.whenIdle([&] {
    // The second line's heading covers the first's; its empty list shows "MENU".
    EXPECT_EQ(s.text(1, 33, 46), padded("2 - Short", 46));
    expectCommandRows(s, {"MENU"});
    s.term.press(keys::enter());
  });
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
  EXPECT_EQ(s.program.config.lines[0].commands.entries[0], "ONE");
  // Paging leaves MENU in the list in memory as well as on the screen, yet this does not count as
  // a change to be saved.
  EXPECT_EQ(s.program.config.lines[1].commands.entries[0], "MENU");
  EXPECT_FALSE(s.program.flags.dataChanged);
}

TEST(SetupCommandEditors, EditingTheSelectionOfBBasic) {
  SetupSession s;
  s.putSampleFiles();
  // Each x moves on one line, so C is pressed on the third, the one at index 2 below.
  s.term.type(" 6xxC");
  s.term.whenIdle([&] {
    EXPECT_EQ(s.text(23, 15, 51), "Enter DOS commands necessary to perform selection B");
    EXPECT_EQ(s.text(24, 15, 51), padded("     (The last DOS command is normally MENU)", 51));
    EXPECT_EQ(s.attr(23, 15), kHelp);
    // 179 is the single vertical line of code page 437, the left border of the box, which stays
    // when the texts inside it change.
    EXPECT_EQ(s.ch(23, 14), 179);
    EXPECT_EQ(s.cursorRow(), 7);
    EXPECT_EQ(s.cursorColumn(), 10);
    // Enter keeps both commands, Enter on the empty row ends the list.
    s.enters(3);
  });
  s.term.whenIdle([&] {
    // The next line's list, with the paging texts back in the box.
    EXPECT_EQ(s.text(1, 33, 17), "R - Return to DOS");
    EXPECT_EQ(s.text(23, 15, 51), kPagingTexts[0]);
    EXPECT_EQ(s.text(24, 15, 51), kPagingTexts[1]);
    s.term.type("x");
  });
  EXPECT_FALSE(s.run());
  const CommandList& list = s.program.config.lines[2].commands;
  // Rows that were edited are stored with all their 60 cells, so even a command kept by Enter
  // comes back padded.
  EXPECT_EQ(list.entries[0], padded("basica", 60));
  EXPECT_EQ(list.entries[1], padded("MENU", 60));
  for (int k = 2; k < 11; ++k) EXPECT_EQ(list.entries[k], "") << k;
  EXPECT_TRUE(s.program.flags.dataChanged);
  EXPECT_FALSE(s.program.flags.controlChanged || s.program.flags.startupChanged);
}

// The row with the leading blank is not stored, and everything after it is dropped as well. In the
// first case the blank turns "CD \" into " D \", which ends the list after 123 and also removes
// MENU.
TEST(SetupCommandEditors, ARowStartingWithABlankEndsTheList) {
  struct Case {
    const char* name;
    std::string keys;  // after C on the Spreadsheet line (CD \LOTUS, 123, CD \, MENU)
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"a blank over the third row", "\r\r \r", {"CD \\LOTUS", "123"}},
      {"a command typed with a leading blank", " DIR\r", {}},
      {"new commands, the old rest overtyped", "CD \\GAMES\rCHESS\r\r\r\r",
       {"CD \\GAMES", "CHESS", "CD \\", "MENU"}},
  };
  for (const Case& c : cases) {
    SetupSession s;
    s.putSampleFiles();
    // The edit is on the second of four lines; the two x keys page past the third and fourth to
    // the main menu.
    s.term.type(" 6xC").type(c.keys).type("xx");
    EXPECT_FALSE(s.run()) << c.name;
    const CommandList& list = s.program.config.lines[1].commands;
    for (int k = 0; k < 11; ++k) {
      // Entries past the end must be empty strings, not 60 blanks.
      const std::string expected =
          k < static_cast<int>(c.entries.size()) ? padded(c.entries[k], 60) : "";
      EXPECT_EQ(list.entries[k], expected) << c.name << ", entry " << k;
    }
  }
}

TEST(SetupCommandEditors, TenCommandsEndTheEditAfterTheTenthRow) {
  SetupSession s;
  std::string data = " 11 0 0 10 \"T\"\r\n 5 \"1 - Many\"\r\n";
  // Eleven commands, C0 to C10, are one more than the screen has rows.
  for (int k = 0; k < 11; ++k) data += " 0 \"C" + std::to_string(k) + "\"\r\n";
  s.put("TALVERO.DAT", data + " 99  10 2 14 \"P \"\r\n\x1a");
  s.term.type(" 6C");
  // Ten Enters are enough here: no empty row is needed to end the list once the tenth row is done.
  s.enters(10);
  EXPECT_FALSE(s.run());
  const CommandList& list = s.program.config.lines[0].commands;
  for (int k = 0; k < 10; ++k) EXPECT_EQ(list.entries[k], padded("C" + std::to_string(k), 60));
  // The eleventh command had no row on the screen, so it is kept as it was loaded, without
  // padding.
  EXPECT_EQ(list.entries[10], "C10");
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
}

TEST(SetupCommandEditors, WithoutLinesChoiceSixShowsOnlyTheCommonScreen) {
  SetupSession s;
  s.put("TALVERO.DAT", " 11 0 0 10 \"T\"\r\n 99  10 2 14 \"P \"\r\n\x1a");
  s.term.type(" 6");
  // With no line to show, choice 6 goes straight back to the main menu and asks for no further
  // key.
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
  EXPECT_FALSE(s.program.flags.dataChanged);
}

TEST(SetupCommandEditors, SelectionCommandsRefuseTheDoubleQuote) {
  SetupSession s;
  // A and B replace the first two letters of "basica", while the quote and the tab are dropped
  // without taking a cell. The data file puts each command between double quotes, so one inside
  // would break its record. The blank then ends the list at the second row, and the three x keys
  // page past the other lines.
  s.term.type(" 6C").type("A\"B\t\r").type(" \rxxx");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.program.config.lines[0].commands.entries[0], padded("ABsica PC-TALK", 60));
}

// Choice 7 goes through MENU.bat and then AUTOEXEC.bat, each with its own flag. Each block checks
// the screen reached by the keys before it and then types the next ones.
TEST(SetupCommandEditors, BatchFilesScreensAndFlags) {
  SetupSession s;
  s.putSampleFiles();
  s.term.type(" 7");
  s.term.whenIdle([&] {
    EXPECT_EQ(s.text(1, 25, 30), padded("DOS COMMANDS for MENU.bat", 30));
    EXPECT_EQ(s.attr(1, 25), kTitle);
    expectCommandRows(s, {"TALVERO", "Processing your selection . . ."});
    expectBox(s, 20, 14, 53, "    INSTRUCTIONS     ", kPagingTexts, kHelp);
    s.term.type("c");
  });
  s.term.whenIdle([&] {
    EXPECT_EQ(s.text(23, 15, 51), padded("    Enter DOS commands necessary to run TALVERO", 51));
    EXPECT_EQ(s.text(24, 15, 51),
              padded("     (The last DOS command must be Processing)", 51));
    // The flag is already set when the edit begins, before the first row is entered.
    EXPECT_TRUE(s.program.flags.controlChanged);
    // Batch lines accept the double quote, unlike the commands of the selections. The second Enter
    // keeps the Processing line and the third, on the empty row, ends the list.
    s.term.type("ECHO \"HI\"\r\r\r");
  });
  s.term.whenIdle([&] {
    EXPECT_EQ(s.text(1, 25, 30), "DOS COMMANDS for AUTOEXEC.bat ");
    expectCommandRows(s, {"MENU"});
    s.term.type("C");
  });
  s.term.whenIdle([&] {
    EXPECT_EQ(s.text(23, 15, 51),
              padded("  Enter DOS commands necessary for system start-up", 51));
    EXPECT_EQ(s.text(24, 15, 51), padded("     (The last DOS command is normally MENU)", 51));
    s.term.type("\r\r");
  });
  EXPECT_FALSE(s.run());
  const MenuConfig& c = s.program.config;
  EXPECT_EQ(c.controlBatch.entries[0], padded("ECHO \"HI\"", 60));
  EXPECT_EQ(c.controlBatch.entries[1], padded("Processing your selection . . .", 60));
  EXPECT_EQ(c.controlBatch.entries[2], "");
  EXPECT_EQ(c.startupBatch.entries[0], padded("MENU", 60));
  EXPECT_FALSE(s.program.flags.dataChanged);
  EXPECT_TRUE(s.program.flags.controlChanged);
  EXPECT_TRUE(s.program.flags.startupChanged);
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
}

TEST(SetupCommandEditors, ALongBatchLineIsShownCutAndStaysWholeUntilItsRowIsEdited) {
  // The line has 75 characters, 15 more than a row can hold.
  const std::string longLine = "ECHO " + std::string(70, '*');
  for (bool edit : {false, true}) {
    SetupSession s;
    s.putSampleFiles();
    s.put("AUTOEXEC.BAT", longLine + "\r\nMENU\r\n");
    s.term.type(" 7x");
    s.term.whenIdle([&] {
      EXPECT_EQ(s.text(7, 10, 61), longLine.substr(0, 60) + " ");
      EXPECT_EQ(s.ch(7, 71), ' ');
      EXPECT_EQ(s.ch(7, 79), 186);
      // Three Enters pass the long line, MENU and the empty row that ends the list. Reading the
      // first row back from its 60 cells is what cuts the line; paging past it with x leaves all
      // 75 characters.
      s.term.type(edit ? "C\r\r\r" : "x");
    });
    EXPECT_FALSE(s.run());
    const CommandList& list = s.program.config.startupBatch;
    EXPECT_EQ(list.entries[0], edit ? longLine.substr(0, 60) : longLine) << edit;
    EXPECT_EQ(s.program.flags.startupChanged, edit);
  }
}

}  // namespace
}  // namespace talvero::testing
