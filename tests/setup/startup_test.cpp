// Start-up, notice screen, main menu and the end of the setup program.
#include <gtest/gtest.h>

#include "shared/menu_data.h"
#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

// Sample colours: foreground 11, background 0, border 0, title 10, prompt 14, help 2.
constexpr int kFg = 11, kTitle = 10, kPrompt = 14, kHelp = 2;

// No key is scripted, so the program stops at its first wait. The frame spans columns 2 to 79: two
// corners and 76 line characters make the 78 cells compared. Character 186 is the double vertical
// line, and the columns outside it, 1 and 80, must stay blank. With background 0 the attribute
// equals the foreground number.
TEST(SetupStart, FrameIsDoubleLineFromRowTwoToRowTwentyFive) {
  SetupSession s;
  EXPECT_FALSE(s.run());  // waits on the notice screen
  const std::string top = "\xC9" + std::string(76, '\xCD') + "\xBB";
  const std::string bottom = "\xC8" + std::string(76, '\xCD') + "\xBC";
  EXPECT_EQ(s.text(2, 2, 78), top);
  EXPECT_EQ(s.text(25, 2, 78), bottom);
  for (int row = 3; row <= 24; ++row) {
    EXPECT_EQ(s.ch(row, 2), 186) << row;
    EXPECT_EQ(s.ch(row, 79), 186) << row;
    EXPECT_EQ(s.ch(row, 1), ' ') << row;
    EXPECT_EQ(s.ch(row, 80), ' ') << row;
  }
  EXPECT_EQ(s.attr(2, 2), kFg);
  EXPECT_EQ(s.console.border(), 0);
}

TEST(SetupStart, NoticeScreenLayout) {
  SetupSession s;
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(6, 34, 7), "TALVERO");
  EXPECT_EQ(s.attr(6, 34), kTitle);
  EXPECT_EQ(s.text(8, 20, 38), "Copyright (c) 2026 The TALVERO project");
  EXPECT_EQ(s.attr(8, 20), kTitle);
  EXPECT_EQ(s.attr(11, 10), kFg);
  // For the longer paragraphs one cell per row is sampled, which shows that text is there without
  // fixing its wording; only the opening of the permission text is searched for.
  EXPECT_NE(s.ch(12, 10), ' ');
  for (int row : {14, 15, 16}) EXPECT_NE(s.ch(row, 30), ' ') << row;
  for (int row = 19; row <= 22; ++row) EXPECT_NE(s.ch(row, 10), ' ') << row;
  EXPECT_NE(s.text(19, 1, 80).find("Permission is granted, free of charge"), std::string::npos);
  EXPECT_EQ(s.text(24, 25, 29), "Press any key to continue ...");
  EXPECT_EQ(s.attr(24, 25), kHelp);
  EXPECT_EQ(s.cursorRow(), 24);
  // The prompt starts at column 25 and has 29 characters, so the cursor rests right behind it at
  // 25 + 29 = 54.
  EXPECT_EQ(s.cursorColumn(), 54);
}

TEST(SetupStart, MainMenuLayout) {
  SetupSession s;
  // The blank is the key that leaves the notice screen; tests that need the main menu begin their
  // script with it.
  s.term.type(" ");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
  EXPECT_EQ(s.attr(1, 35), kTitle);
  const std::pair<int, const char*> items[] = {
      {4, "1 - Display the menu"},
      {6, "2 - Change the menu"},
      {8, "3 - Change the colors"},
      {10, "4 - Change the screen display duration"},
      {12, "5 - Change the selection passwords"},
      {14, "6 - Change the selection DOS commands"},
      {16, "7 - Change the control batch files"},
      {18, "8 - Save the changes"},
      {20, "9 - End"},
  };
  for (const auto& [row, item] : items) {
    // Reading starts at column 3 and the items at column 30, hence 27 blanks in front. Padding to
    // 76 cells covers columns 3 to 78, the whole inside of the frame, so remains of the notice
    // screen beside an item would fail the comparison.
    const std::string expected = std::string(29 - 2, ' ') + item;
    EXPECT_EQ(s.text(row, 3, 76), padded(expected, 76)) << row;
    EXPECT_EQ(s.attr(row, 30), kFg) << row;
  }
  EXPECT_EQ(s.text(23, 25, 29), "Please enter your selection: ");
  EXPECT_EQ(s.attr(23, 25), kPrompt);
  EXPECT_EQ(s.cursorRow(), 23);
  EXPECT_EQ(s.cursorColumn(), 54);
}

// The percent key both leaves the notice screen and replaces the loaded colours. The sample files
// are put first so that no flag is set by a missing file: dataChanged staying false then shows
// that the reset does not count as a change to be saved.
TEST(SetupStart, PercentOnTheNoticeScreenResetsTheColours) {
  SetupSession s;
  s.putSampleFiles();
  s.term.type("%");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.program.config.colors, (ColorScheme{7, 0, 0, 15, 15, 7}));
  EXPECT_EQ(s.attr(1, 35), 15);
  EXPECT_EQ(s.attr(4, 30), 7);
  EXPECT_EQ(s.attr(23, 25), 15);
  EXPECT_FALSE(s.program.flags.dataChanged);
}

TEST(SetupStart, OtherKeysOnTheNoticeScreenKeepTheLoadedColours) {
  // Covers Enter, a plain character, a function key and an arrow, each in a fresh session because
  // the notice screen is passed once per run.
  for (auto key : {keys::enter(), Keystroke::character('x'), keys::f(1), keys::right()}) {
    SetupSession s;
    s.putSampleFiles();
    s.term.press(key);
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.program.config.colors, (ColorScheme{11, 0, 0, 10, 14, 2}));
    EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
    EXPECT_EQ(s.attr(1, 35), kTitle);
  }
}

// The blank leaves the notice screen and 9 asks for the end. As no file was found, all three flags
// are set and the program asks before ending; the script is then used up, so run() returns false
// with the question still on the screen.
TEST(SetupStart, WithNoFilesTheSamplesAreLoadedAndAllThreeAreNamedAtTheEnd) {
  SetupSession s;
  s.term.type(" 9");
  EXPECT_FALSE(s.run());
  MenuConfig sample;
  applySampleMenu(sample);
  EXPECT_EQ(s.program.config.titleText, sample.titleText);
  EXPECT_EQ(s.program.config.lineCount, 4);
  EXPECT_EQ(s.program.config.lines[2].password, "KELP");
  EXPECT_EQ(s.program.config.controlBatch.entries[0], "TALVERO");
  EXPECT_EQ(s.program.config.controlBatch.entries[1], "Processing your selection . . .");
  EXPECT_EQ(s.program.config.startupBatch.entries[0], "MENU");
  EXPECT_TRUE(s.program.flags.dataChanged);
  EXPECT_TRUE(s.program.flags.controlChanged);
  EXPECT_TRUE(s.program.flags.startupChanged);

  // The main menu stays; the question is written over it.
  EXPECT_EQ(s.text(4, 30, 20), "1 - Display the menu");
  EXPECT_EQ(s.text(20, 25, 36), "You have not saved your changes for:");
  EXPECT_EQ(s.attr(20, 25), kHelp);
  EXPECT_EQ(s.text(21, 26, 37), " TALVERO.dat  MENU.bat  AUTOEXEC.bat ");
  EXPECT_EQ(s.attr(21, 26), kHelp);
  EXPECT_EQ(s.text(23, 25, 39), "Do you need to save your changes (y/n)?");
  EXPECT_EQ(s.attr(23, 25), kPrompt);
  // The question starts at column 25 and has 39 characters: 25 + 39 = 64.
  EXPECT_EQ(s.cursorColumn(), 64);
}

TEST(SetupStart, AnyAnswerButNReturnsToTheMainMenu) {
  for (auto key : {Keystroke::character('y'), Keystroke::character('Y'), keys::enter(),
                   Keystroke::character('x'), keys::down()}) {
    SetupSession s;
    s.term.type(" 9").press(key);
    EXPECT_FALSE(s.run());
    // The question covered part of the menu, so these rows must be restored over its full width.
    // Row 20 is read from column 25, five cells before the item at column 30. On row 23 the menu
    // prompt is ten characters shorter than the question, and those ten cells must be blank again.
    EXPECT_EQ(s.text(20, 25, 36), padded("     9 - End", 36));
    EXPECT_EQ(s.text(21, 26, 37), std::string(37, ' '));
    EXPECT_EQ(s.text(23, 25, 39), padded("Please enter your selection: ", 39));
    // Going back to the menu neither saves nor forgets anything: the flags stay set and no data
    // file appears, so a later 9 has the same changes to report.
    EXPECT_TRUE(s.program.flags.dataChanged && s.program.flags.controlChanged &&
                s.program.flags.startupChanged);
    EXPECT_FALSE(s.exists("talvero.dat"));
  }
}

TEST(SetupStart, AnswerNShowsTheFinalInstructionsAndEnds) {
  for (const char* answer : {"n", "N"}) {
    SetupSession s;
    s.term.type(" 9").type(answer);
    // The later checks describe the screen after a completed end, so the test stops here if the
    // program is still waiting.
    ASSERT_TRUE(s.run());
    EXPECT_TRUE(s.term.ended());
    EXPECT_FALSE(s.exists("talvero.dat"));
    // The program's end breaks the line at row 25, which moves rows 1 to 24 up by one: the closed
    // frame then ends on row 23, above two empty rows.
    EXPECT_EQ(s.text(3, 30, 18), "FINAL INSTRUCTIONS");
    EXPECT_EQ(s.text(20, 15, 39), "Enter MENU to test your new menu . . . ");
    EXPECT_EQ(s.text(23, 2, 78), "\xC8" + std::string(76, '\xCD') + "\xBC");
    EXPECT_EQ(s.row(24), std::string(80, ' '));
    EXPECT_EQ(s.row(25), std::string(80, ' '));
    EXPECT_EQ(s.cursorRow(), 24);
    EXPECT_EQ(s.cursorColumn(), 1);
  }
}

// Calls the screen directly, without run(), so the line break at the program's end does not
// happen: the heading is on row 4 here and on row 3 after a full run. The sample menu is applied
// first because the session's configuration has not been loaded and the colours come from it.
TEST(SetupStart, FinalInstructionsScreen) {
  SetupSession s;
  applySampleMenu(s.program.config);
  s.program.showFinalInstructions();
  EXPECT_EQ(s.text(4, 30, 18), "FINAL INSTRUCTIONS");
  EXPECT_EQ(s.attr(4, 30), kTitle);
  const std::tuple<int, int, const char*> lines[] = {
      {7, 15, "The following files should be on your start-up diskette"},
      {9, 15, " or in the root directory of your fixed disk:"},
      {11, 20, "TALVERO.exe   (The TALVERO program)"},
      {13, 20, "TALVERO.dat   (The TALVERO data file)"},
      {15, 20, "MENU.bat      (The TALVERO control file)"},
      {17, 20, "AUTOEXEC.bat  (The start-up control file)"},
  };
  for (const auto& [row, column, line] : lines) {
    const std::string expected(line);
    // One cell more than the text is read and must be blank, which catches a longer text that
    // merely starts with the expected one.
    EXPECT_EQ(s.text(row, column, static_cast<int>(expected.size()) + 1), expected + " ") << row;
    // The line at row 9 begins with a blank, so column + 1 is its first visible letter.
    EXPECT_EQ(s.attr(row, column + 1), kFg) << row;
  }
  EXPECT_EQ(s.text(21, 15, 39), "Enter MENU to test your new menu . . . ");
  EXPECT_EQ(s.attr(21, 15), kPrompt);
  EXPECT_EQ(s.text(24, 2, 78), "\xC8" + std::string(76, '\xCD') + "\xBC");
  EXPECT_EQ(s.attr(24, 2), kFg);
  EXPECT_EQ(s.row(25), std::string(80, ' '));
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(SetupStart, WithAllFilesAndNoChangesTheEndIsImmediate) {
  SetupSession s;
  s.putSampleFiles();
  s.term.type(" 9");
  // The script holds no answer to a save question. Had one been asked, the program would have
  // waited for a key and run() would have returned false.
  ASSERT_TRUE(s.run());
  EXPECT_FALSE(s.program.flags.any());
  EXPECT_EQ(s.text(3, 30, 18), "FINAL INSTRUCTIONS");
  EXPECT_EQ(s.bytes("talvero.dat"), kSampleDataFile);
}

TEST(SetupStart, KeysOutsideOneToNineBeepAndChangeNothing) {
  SetupSession s;
  s.putSampleFiles();
  s.term.type(" ");
  // The first idle callback runs once the blank has been used up and the main menu stands; it
  // keeps a copy of the screen and queues the wrong keys. The second runs when those are used up
  // too. Three typed characters and four pressed keys make the 7 beeps.
  ScreenImage menu;
  s.term.whenIdle([&] {
    menu = s.console.screen();
    s.term.type("0a ").press({keys::enter(), keys::f(1), keys::up(), keys::escape()});
  });
  s.term.whenIdle([&] {
    EXPECT_EQ(s.beeps(), 7u);
    EXPECT_TRUE(s.console.screen().cells == menu.cells);
  });
  EXPECT_FALSE(s.run());
  for (const auto& beep : s.term.beeps()) {
    EXPECT_EQ(beep.hertz, 800);
    EXPECT_EQ(beep.durationMs, 220);
  }
}

TEST(SetupStart, ChoicesTwoToFiveMarkTheDataFileChangedAtOnce) {
  // The number beside each choice is how many times Enter must be pressed to get through its
  // fields and back to the main menu; with too few, the 9 would go into a field. Nothing is typed
  // into the fields, so the flag comes from making the choice and not from a changed value.
  const std::pair<const char*, int> choices[] = {{"2", 21}, {"3", 6}, {"4", 1}, {"5", 4}};
  for (const auto& [choice, fields] : choices) {
    SetupSession s;
    s.putSampleFiles();
    s.term.type(" ").type(choice);
    s.enters(fields);
    s.term.type("9");
    EXPECT_FALSE(s.run()) << choice;
    EXPECT_TRUE(s.program.flags.dataChanged) << choice;
    EXPECT_FALSE(s.program.flags.controlChanged || s.program.flags.startupChanged) << choice;
    EXPECT_EQ(s.text(21, 26, 37), padded(" TALVERO.dat ", 37)) << choice;
  }
}

TEST(SetupStart, AShortOrDamagedDataFileGivesTheSampleMenuWhileTheBatchFilesAreRead) {
  // Three kinds of damage: a file that breaks off in the middle of the menu, an end record with
  // 40000 where the sample has 10, and a file with nothing but the end byte.
  const std::string cutShort = kSampleDataFile.substr(0, kSampleDataFile.find(" 10 \"B - Basic\""));
  for (const std::string& data :
       {cutShort, sampleDataEndingWith(" 99  40000 2 14 \"P \""), std::string("\x1a")}) {
    SetupSession s;
    // The first record is swapped for one with another title and other colours, so anything kept
    // from a partly read file would show. For the data of one end byte, find() gives npos and npos
    // + 2 wraps round to 1; substr(1) of a one-character string is empty, which leaves the new
    // first record alone in the file.
    s.put("TALVERO.DAT", " 7 1 0 15 \"OTHER\"\r\n" + data.substr(data.find("\r\n") + 2));
    s.put("MENU.BAT", "talvero\r\nprocessi\r\n\x1a");
    s.put("AUTOEXEC.BAT", "PATH C:\\\r\nMENU\r\n");
    s.term.type(" ");
    EXPECT_FALSE(s.run());
    MenuConfig sample;
    applySampleMenu(sample);
    EXPECT_EQ(s.program.config.colors, sample.colors);
    EXPECT_EQ(s.program.config.titleText, sample.titleText);
    EXPECT_EQ(s.program.config.lineCount, 4);
    EXPECT_EQ(s.program.config.lines[3].text, "R - Return to DOS");
    // These entries differ from the samples, so they prove that the batch files were still read
    // after the data file had been given up.
    EXPECT_EQ(s.program.config.controlBatch.entries[1], "processi");
    EXPECT_EQ(s.program.config.startupBatch.entries[0], "PATH C:\\");
    EXPECT_TRUE(s.program.flags.dataChanged);
    EXPECT_FALSE(s.program.flags.controlChanged);
    EXPECT_FALSE(s.program.flags.startupChanged);
  }
}

// An empty file is present and readable, so it gives an empty list. The sample start-up list is
// not put in its place and no flag is set, unlike the case of a missing file.
TEST(SetupStart, AnEmptyBatchFileIsNoFailure) {
  SetupSession s;
  s.putSampleFiles();
  s.put("AUTOEXEC.BAT", "");
  s.term.type(" ");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.program.config.startupBatch, CommandList{});
  EXPECT_FALSE(s.program.flags.any());
}

}  // namespace
}  // namespace talvero::testing
