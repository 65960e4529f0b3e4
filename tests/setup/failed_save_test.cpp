// A save that fails keeps every change in memory and the previous file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "shared/batch_list.h"
#include "shared/menu_data.h"
#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

constexpr int kHelp = 2;

TEST(SetupFailedSave, TheMessageReplacesTheProgressAndTheUserIsBackOnTheMainMenu) {
  SetupSession s;
  s.putSampleFiles();
  // Foreground 9 instead of 11, then the save menu.
  s.term.type(" 39 ");
  s.enters(6);
  s.term.type("8");
  std::size_t beepsBefore = 0;
  s.term.whenIdle([&] {  // on the save menu
    beepsBefore = s.beeps();
    s.files.injectFault(1, ENOSPC);
    s.term.type("1");
  });
  s.term.whenIdle([&] {  // the message waits for a key
    EXPECT_EQ(s.text(24, 25, 33), "TALVERO.dat not saved: Disk full ");
    EXPECT_EQ(s.attr(24, 25), kHelp);
    EXPECT_EQ(s.text(21, 25, 40), "Press any key to return to the main menu");
    EXPECT_EQ(s.beeps(), beepsBefore + 1);
    EXPECT_EQ(s.bytes("talvero.dat"), kSampleDataFile);
    EXPECT_TRUE(s.program.flags.dataChanged);
    s.term.type(" ");
  });
  s.term.whenIdle([&] {  // the main menu, all changes still there: save again
    EXPECT_EQ(s.text(1, 35, 8), "TALVEROS");
    EXPECT_EQ(s.program.config.colors.foreground, 9);
    s.term.type("81");
  });
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.bytes("talvero.dat").substr(0, 12), " 9 0 0 10 \" ");
  EXPECT_FALSE(s.program.flags.dataChanged);
}

TEST(SetupFailedSave, EveryReasonIsNamedAndThePreviousFileStaysWhole) {
  struct Case {
    int error;
    std::vector<std::string> reasons;
  };
  // A full disk met while the file is created is a full directory.
  const Case cases[] = {{ENOSPC, {"Disk full", "Too many files"}},
                        {EROFS, {"Disk Write Protect"}},
                        {EIO, {"Disk Media Error"}},
                        {ENXIO, {"Disk not Ready"}}};
  // The fault strikes at each of the first host operations of the writer in turn.
  for (const Case& c : cases) {
    for (int operation = 1; operation <= 4; ++operation) {
      SetupSession s;
      s.putSampleFiles();
      applySampleMenu(s.program.config);
      s.program.config.controlBatch = sampleControlBatch();
      s.program.config.startupBatch = sampleStartupBatch();
      s.program.config.titleText = "CHANGED";
      s.program.config.controlBatch.entries[0] = "CHANGED";
      s.program.flags = {true, true, true};
      s.files.injectFault(operation, c.error);
      const bool dataSaved = s.program.saveDataFile();
      s.files.injectFault(operation, c.error);
      const bool controlSaved = s.program.saveControlBatch();
      SCOPED_TRACE(c.reasons[0] + " at operation " + std::to_string(operation));
      if (!dataSaved) {
        EXPECT_EQ(s.bytes("talvero.dat"), kSampleDataFile);
        EXPECT_TRUE(s.program.flags.dataChanged);
      } else {
        EXPECT_FALSE(s.program.flags.dataChanged);
      }
      if (!controlSaved) {
        const std::string prefix = "MENU.bat not saved: ";
        const std::string shown = s.text(24, 25, 80 - 25);
        EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(), [&](const std::string& r) {
          return shown.rfind(prefix + r, 0) == 0;
        })) << shown;
        EXPECT_EQ(s.bytes("MENU.BAT"), kSampleMenuBat);
        EXPECT_TRUE(s.program.flags.controlChanged);
      } else {
        EXPECT_FALSE(s.program.flags.controlChanged);
        EXPECT_EQ(s.bytes("MENU.BAT"), "CHANGED\r\nProcessing your selection . . .\r\n\x1a");
      }
      EXPECT_EQ(s.beeps(), static_cast<std::size_t>(!dataSaved) + !controlSaved);
    }
  }
}

TEST(SetupFailedSave, ChoiceFourStopsAtTheFirstFileNotSaved) {
  SetupSession s;
  applySampleMenu(s.program.config);
  s.program.config.controlBatch = sampleControlBatch();
  s.program.config.startupBatch = sampleStartupBatch();
  s.program.flags = {true, true, true};
  // MENU.bat cannot be written: a folder holds its name.
  std::filesystem::create_directory(s.folder.path() / "MENU.BAT");
  s.term.type("4 ");
  s.program.saveChanges();
  EXPECT_FALSE(s.program.flags.dataChanged);
  EXPECT_TRUE(s.program.flags.controlChanged);
  EXPECT_TRUE(s.program.flags.startupChanged);
  EXPECT_EQ(s.bytes("talvero.dat"), kSampleDataFile);
  EXPECT_FALSE(s.exists("AUTOEXEC.bat"));
  EXPECT_EQ(s.text(24, 25, 20), "MENU.bat not saved: ");
}

}  // namespace
}  // namespace talvero::testing
