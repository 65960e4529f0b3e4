// The save menu and the three writers.
#include <gtest/gtest.h>

#include "shared/batch_list.h"
#include "shared/menu_data.h"
#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

// Checks the save menu and what each writer leaves behind: the file's bytes, the progress message
// and the flag that marks the file as changed. Some tests call saveChanges directly on a program
// filled by loadSamples, which leaves the save screen in view for checking; the others go through
// the main menu with choice 8, so that loading the files and the questions at the end take part
// too. A flag is set when a file was missing or its contents were edited, and only writing that
// file clears it.
constexpr int kFg = 11, kTitle = 10, kPrompt = 14;
constexpr int kBlinkingHelp = 0x80 | 2;

// Needed where run is not called, since nothing has then been loaded from the folder. It leaves
// the flags alone; a test that checks them sets them itself.
void loadSamples(SetupProgram& program) {
  applySampleMenu(program.config);
  program.config.controlBatch = sampleControlBatch();
  program.config.startupBatch = sampleStartupBatch();
}

TEST(SetupSave, FromNothingEightFourNineWritesTheThreeSampleFiles) {
  SetupSession s;
  // Past the opening screen, 8 opens the save menu, 4 writes all three files and returns, and 9
  // ends the program. With no flag left set, the end asks nothing, so run returns true.
  s.term.type(" 849");
  ASSERT_TRUE(s.run());
  EXPECT_EQ(s.bytes("talvero.dat"), kSampleDataFile);
  EXPECT_EQ(kSampleDataFile.size(), 347u);
  EXPECT_EQ(s.bytes("MENU.bat"), kSampleMenuBat);
  EXPECT_EQ(s.bytes("AUTOEXEC.bat"), kSampleAutoexecBat);
  EXPECT_FALSE(s.program.flags.any());
  EXPECT_EQ(s.text(3, 30, 18), "FINAL INSTRUCTIONS");
}

TEST(SetupSave, SaveMenuLayoutAndEcho) {
  SetupSession s;
  loadSamples(s.program);
  s.term.type("5");
  s.program.saveChanges();
  EXPECT_EQ(s.text(1, 28, 24), "SAVE TALVERO INFORMATION");
  EXPECT_EQ(s.attr(1, 28), kTitle);
  const std::tuple<int, int, const char*> lines[] = {
      {6, 15, "1 - Save TALVERO.dat  -->"},  {6, 40, " This is the display, color,"},
      {7, 41, "password, and selection data"}, {9, 15, "2 - Save MENU.bat     -->"},
      {9, 40, " This is the control file"},   {10, 41, "necessary to run TALVERO"},
      {12, 15, "3 - Save AUTOEXEC.bat -->"},  {12, 40, " This is the control file"},
      {13, 41, "run at system start-up"},     {15, 15, "4 - Save all the above"},
      {19, 15, "5 - Return to main menu"},
  };
  for (const auto& [row, column, line] : lines) {
    const std::string expected(line);
    EXPECT_EQ(s.text(row, column, static_cast<int>(expected.size())), expected) << row;
    EXPECT_EQ(s.attr(row, column + 1), kFg) << row;
  }
  // The prompt's 29 characters end at column 53 and the key is echoed between blanks in 54 to 56,
  // which puts the 5 at column 55.
  EXPECT_EQ(s.text(23, 25, 32), "Please enter your selection:  5 ");
  EXPECT_EQ(s.attr(23, 55), kPrompt);
  EXPECT_EQ(s.cursorRow(), 24);
  EXPECT_EQ(s.cursorColumn(), 1);
  // This is where the writers show their progress message; choice 5 must leave it blank.
  EXPECT_EQ(s.text(24, 25, 29), std::string(29, ' '));
}

TEST(SetupSave, ChoiceFiveWritesNothingAndKeysOutsideOneToFiveBeep) {
  SetupSession s;
  s.term.type(" 8");
  s.term.whenIdle([&] { s.term.type("60a").press(keys::down()).type("5"); });
  EXPECT_FALSE(s.run());
  // One beep each for 6, 0, a and the down key; the 5 after them is accepted.
  EXPECT_EQ(s.beeps(), 4u);
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
  EXPECT_FALSE(s.exists("talvero.dat") || s.exists("MENU.bat") || s.exists("AUTOEXEC.bat"));
  // The folder was empty, so all three files were marked at the start, and leaving without a save
  // must keep them marked.
  EXPECT_TRUE(s.program.flags.dataChanged && s.program.flags.controlChanged &&
              s.program.flags.startupChanged);
}

TEST(SetupSave, EachWriterShowsItsBlinkingProgressMessageAndClearsOnlyItsFlag) {
  struct Case {
    const char* key;
    const char* message;
    bool data, control, startup;  // flags afterwards
  };
  const Case cases[] = {
      {"1", "(Saving TALVERO.dat to disk)", false, true, true},
      {"2", "(Saving MENU.bat to disk)    ", true, false, true},
      {"3", "(Saving AUTOEXEC.bat to disk)", true, true, false},
      {"4", "(Saving AUTOEXEC.bat to disk)", false, false, false},
  };
  for (const Case& c : cases) {
    SetupSession s;
    loadSamples(s.program);
    // All three start as changed, so a writer that cleared a flag other than its own would show.
    s.program.flags = {true, true, true};
    s.term.type(c.key);
    s.program.saveChanges();
    // The longest message has 29 characters; MENU.bat's has 25 and is filled with four blanks.
    EXPECT_EQ(s.text(24, 25, 29), padded(c.message, 29)) << c.key;
    EXPECT_EQ(s.attr(24, 25), kBlinkingHelp) << c.key;
    // The writer must put the normal text colour back, or whatever is printed next would blink as
    // well.
    EXPECT_EQ(s.console.foreground(), kFg) << c.key;
    EXPECT_EQ(s.program.flags.dataChanged, c.data) << c.key;
    EXPECT_EQ(s.program.flags.controlChanged, c.control) << c.key;
    EXPECT_EQ(s.program.flags.startupChanged, c.startup) << c.key;
    // A cleared flag means that the file was written, so each file must exist exactly when its
    // flag is false.
    EXPECT_EQ(s.exists("talvero.dat"), !c.data) << c.key;
    EXPECT_EQ(s.exists("MENU.bat"), !c.control) << c.key;
    EXPECT_EQ(s.exists("AUTOEXEC.bat"), !c.startup) << c.key;
    EXPECT_EQ(s.beeps(), 0u);
  }
}

TEST(SetupSave, AfterSavingTheDataFileTheEndNamesOnlyTheBatchFiles) {
  SetupSession s;
  s.term.type(" 819");
  // False because the program is waiting at its question about the two files not yet saved.
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(21, 26, 37), padded(" MENU.bat  AUTOEXEC.bat ", 37));
}

TEST(SetupSave, SavingAnUnchangedFileWritesItAgain) {
  SetupSession s;
  s.putSampleFiles();
  // Blanks on either side of the commands show that the file was really written again: the writer
  // puts them out without those blanks.
  s.put("MENU.BAT", "TALVERO   \r\n  PROCESSI\r\n\x1a");
  s.term.type(" 81");
  s.term.whenIdle([&] { s.term.type("82"); });
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.bytes("talvero.dat"), kSampleDataFile);
  EXPECT_EQ(s.bytes("MENU.BAT"), "TALVERO\r\nPROCESSI\r\n\x1a");
  EXPECT_FALSE(s.program.flags.any());
}

// 20 is 16 for blinking plus 4 for red. Adding 16 once more for the progress message would give
// 36, beyond the 31 that the Console takes as a text colour.
TEST(SetupSave, AHelpColourThatBlinksAlreadyStillSaves) {
  // A hand-made data file with help colour 20 (red, blinking); the minutes are then changed to 5.
  const std::string endRecord = " 99  10 20 14 \"Please enter your selection: \"";
  SetupSession s;
  s.putSampleFiles();
  s.put("TALVERO.DAT", sampleDataEndingWith(endRecord));
  // Choice 4 edits the minutes; the two blanks after the 5 type over what is left of the old 10.
  // Then 8 and 1 save the data file.
  s.term.type(" 45  \r81");
  EXPECT_FALSE(s.run());  // still running, back on the main menu
  EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
  // Only the minutes may differ: the help colour is written back as 20, not as the colour used for
  // the message.
  EXPECT_EQ(s.bytes("talvero.dat"),
            sampleDataEndingWith(" 99  5 20 14 \"Please enter your selection: \""));
  EXPECT_FALSE(s.program.flags.dataChanged);
}

}  // namespace
}  // namespace talvero::testing
