// Files the setup program must open all the same: its three files linked to an endless device,
// and a menu data file with colours that the screen cannot show.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/scripted_terminal.h"
#include "shared/menu_data.h"
#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

const std::string kRepairedNotice =
    "Colors out of range in TALVERO.dat were replaced by the nearest.";

// A device is no file: each of the three is taken as missing and gets its sample contents.
TEST(SetupHostileFiles, FilesLinkedToADeviceAreMissing) {
  SetupSession s;
  for (const char* name : {"TALVERO.DAT", "MENU.BAT", "AUTOEXEC.BAT"})
    std::filesystem::create_symlink("/dev/zero", s.folder.path() / name);
  EXPECT_FALSE(s.run());  // waits on the notice screen
  EXPECT_EQ(s.text(24, 25, 29), "Press any key to continue ...");
  MenuConfig sample;
  applySampleMenu(sample);
  EXPECT_EQ(s.program.config.titleText, sample.titleText);
  EXPECT_EQ(s.program.config.controlBatch.entries[0], "TALVERO");
  EXPECT_EQ(s.program.config.startupBatch.entries[0], "MENU");
  EXPECT_TRUE(s.program.flags.dataChanged);
  EXPECT_TRUE(s.program.flags.controlChanged);
  EXPECT_TRUE(s.program.flags.startupChanged);
  EXPECT_EQ(s.text(18, 1, 80), s.text(17, 1, 80)) << "no notice of repaired colours";
}

// Colours the Console refuses are loaded as the nearest it takes (text colours 0 to 31,
// background and border 0 to 15), the notice screen says so once, and a save writes them.
TEST(SetupHostileFiles, ColoursOutOfRangeAreRepairedShownAndSaved) {
  SetupSession s;
  s.putSampleFiles();
  std::string data = sampleDataEndingWith(" 99  10 -1 32767 \"Please enter your selection: \"");
  data.replace(0, data.find(" \""), " -1 32767 -5 40");
  s.put("TALVERO.DAT", data);
  s.term.type(" 819");  // past the notice, save the data file, end
  ASSERT_TRUE(s.run());
  EXPECT_TRUE(s.term.beeps().empty());

  ColorScheme expected;
  expected.foreground = 0;
  expected.background = 15;
  expected.border = 0;
  expected.title = 31;
  expected.help = 0;
  expected.prompt = 31;
  EXPECT_EQ(s.program.config.colors, expected);

  ScriptedTerminal terminal;
  Console console(terminal);
  TextFiles files(console, s.folder.path());
  MenuConfig saved;
  ASSERT_TRUE(readMenuData(files, saved));
  EXPECT_EQ(saved.colors, expected);
  EXPECT_EQ(saved.titleText, "                      MAIN MENU");
}

TEST(SetupHostileFiles, TheNoticeScreenSaysSoInOneLine) {
  SetupSession s;
  s.putSampleFiles();
  std::string data = kSampleDataFile;
  data.replace(0, data.find(" \""), " 11 0 0 -1");
  s.put("TALVERO.DAT", data);
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.text(18, 10, static_cast<int>(kRepairedNotice.size())), kRepairedNotice);
  EXPECT_EQ(s.attr(18, 10), 11);
  EXPECT_EQ(s.program.config.colors.title, 0);
  EXPECT_TRUE(s.program.flags.dataChanged);
  EXPECT_FALSE(s.program.flags.controlChanged);

  // A file in range says nothing.
  SetupSession fine;
  fine.putSampleFiles();
  EXPECT_FALSE(fine.run());
  EXPECT_EQ(fine.text(18, 3, 76), std::string(76, ' '));
  EXPECT_FALSE(fine.program.flags.any());
}

}  // namespace
}  // namespace talvero::testing
