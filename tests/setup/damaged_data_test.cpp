// A damaged menu data file: the notice screen says so, and the first save keeps it as
// TALVERO.BAK before it replaces it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/setup/setup_session.h"

namespace talvero::testing {
namespace {

constexpr int kHelp = 2;
const std::string kDamaged = " 11 0 0 10 \"MY MENU\"\r\n 5 \"1 - Mine\"\r\n 0 \"MIN";

TEST(SetupDamagedData, TheNoticeSaysSoAndTheSaveKeepsTheDamagedFile) {
  SetupSession s;
  s.put("TALVERO.DAT", kDamaged);
  s.put("MENU.BAT", kSampleMenuBat);
  s.put("AUTOEXEC.BAT", kSampleAutoexecBat);
  s.term.whenIdle([&] {  // the notice screen
    EXPECT_EQ(s.row(17), padded(std::string(1, ' ') + "\xBA" + std::string(7, ' ') +
                                "TALVERO.DAT is damaged at record 4, so this is the sample menu.",
                                78) + "\xBA ");
    EXPECT_EQ(s.text(18, 10, 48), "Saving it keeps the damaged file as TALVERO.BAK.");
    EXPECT_EQ(s.attr(17, 10), kHelp);
    s.term.type(" 81");
  });
  s.term.whenIdle([&] {  // saved: the main menu again
    EXPECT_EQ(s.bytes("TALVERO.BAK"), kDamaged);
    EXPECT_EQ(s.bytes("TALVERO.DAT"), kSampleDataFile);
    EXPECT_EQ(s.program.dataDamagedAt, 0);
    // A later save replaces the data file and leaves the kept copy alone.
    s.put("TALVERO.DAT", "changed meanwhile");
    s.term.type("81");
  });
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.bytes("TALVERO.BAK"), kDamaged);
  EXPECT_EQ(s.bytes("TALVERO.DAT"), kSampleDataFile);
}

// A file that is missing is not damaged: no word on the notice screen, no copy.
TEST(SetupDamagedData, AMissingFileIsNotDamaged) {
  SetupSession s;
  s.term.whenIdle([&] {
    EXPECT_EQ(s.text(17, 3, 76), std::string(76, ' '));
    EXPECT_EQ(s.text(18, 3, 76), std::string(76, ' '));
    s.term.type(" 81");
  });
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.bytes("TALVERO.DAT"), kSampleDataFile);
  EXPECT_FALSE(s.exists("TALVERO.BAK"));
}

// A copy that fails keeps both files as they were and says why; the data file is not written
// until the damaged one is kept. The fault strikes at each host step of the copy in turn.
TEST(SetupDamagedData, ACopyThatFailsWritesNothing) {
  for (int operation = 1; operation <= 6; ++operation) {
    SCOPED_TRACE(operation);
    SetupSession s;
    s.put("TALVERO.DAT", kDamaged);
    s.term.type(" 8");
    s.term.whenIdle([&] {  // on the save menu
      s.files.injectFault(operation, ENOSPC);
      s.term.type("1");
    });
    s.term.whenIdle([&] {
      const std::string shown = s.text(24, 25, 36);
      EXPECT_TRUE(shown == "TALVERO.BAK not saved: Disk full    " ||
                  shown == "TALVERO.BAK not saved: Too many file")
          << shown;
      EXPECT_EQ(s.bytes("TALVERO.DAT"), kDamaged);
      EXPECT_FALSE(s.exists("TALVERO.BAK"));
      EXPECT_EQ(s.program.dataDamagedAt, 4);
      EXPECT_TRUE(s.program.flags.dataChanged);
      s.term.type(" 81");
    });
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.bytes("TALVERO.BAK"), kDamaged);
    EXPECT_EQ(s.bytes("TALVERO.DAT"), kSampleDataFile);
  }
}

}  // namespace
}  // namespace talvero::testing
