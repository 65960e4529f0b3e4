/*
 * Checks how CD paths move the current folder of a DosDrive whose root is a temporary host folder.
 * changeFolder takes the text after CD and reports what it did; displayPath then gives the DOS
 * form of the folder and hostFolder the real one. Names are matched without regard to case through
 * findWithoutCase, and recover deals with a current folder that has vanished.
 */
#include "shell/dos_folder.h"

#include <gtest/gtest.h>

#include "tests/shell/temp_folder.h"

namespace talvero::shell {
namespace {

using testing::TempFolder;
using Change = DosDrive::Change;

class DosFolderTest : public ::testing::Test {
 protected:
  DosFolderTest() {
    drive.makeFolder("LOTUS/Data");
    drive.makeFolder("games");
    drive.write("README", "x");
    // OUT leads out of the drive and PLAY stays within it, so CD has to refuse the one and follow
    // the other.
    std::filesystem::create_directory_symlink(outside.path(), drive / "OUT");
    std::filesystem::create_directory_symlink(drive / "games", drive / "PLAY");
  }
  TempFolder drive;
  TempFolder outside;
};

TEST_F(DosFolderTest, CdStepsFromTheRootAndTheCurrentFolder) {
  struct Step {
    std::string argument;
    Change change;
    std::string shown;  // the current folder afterwards
  };
  // One DosDrive takes all the steps, so each starts where the one before ended. From
  // C:\LOTUS\DATA, ..\..\GAMES climbs two levels to the root and goes down into games. Blanks
  // around an argument do not count.
  const Step steps[] = {
      {"", Change::showFolder, "C:\\"},
      {"\\LOTUS", Change::done, "C:\\LOTUS"},
      {"  ", Change::showFolder, "C:\\LOTUS"},
      {"data", Change::done, "C:\\LOTUS\\DATA"},
      {"..", Change::done, "C:\\LOTUS"},
      {"\\", Change::done, "C:\\"},
      {"lotus\\DATA", Change::done, "C:\\LOTUS\\DATA"},
      {"..\\..\\GAMES", Change::done, "C:\\GAMES"},
      {"c:\\lotus\\.\\data\\", Change::done, "C:\\LOTUS\\DATA"},
      {"C:", Change::showFolder, "C:\\LOTUS\\DATA"},
      {" \\ ", Change::done, "C:\\"},
      {"PLAY", Change::done, "C:\\PLAY"},  // a link to a folder inside the drive
  };
  DosDrive dos(drive.path());
  for (const auto& step : steps) {
    EXPECT_EQ(dos.changeFolder(step.argument), step.change) << step.argument;
    EXPECT_EQ(dos.displayPath(), step.shown) << step.argument;
  }
  // The folder keeps the name of the link, not that of its target, games.
  EXPECT_EQ(dos.hostFolder(), drive / "PLAY");
}

TEST_F(DosFolderTest, NoPathLeavesTheDriveRoot) {
  const std::string refused[] = {
      "..\\..",  "\\..",     "LOTUS\\..\\..",    "\\LOTUS\\..\\..\\tmp", "OUT",
      "/tmp", "..\\..\\..\\etc", "README",  "NOPE", "LOTUS/Data", "\\LOTUS\\Data\\..\\..\\..",
  };
  for (const auto& argument : refused) {
    // A fresh drive for each path starts in \LOTUS, one level deep, so "..\.." is already one step
    // too many. README is a file, and paths with forward slashes are refused as well.
    DosDrive dos(drive.path());
    ASSERT_EQ(dos.changeFolder("\\LOTUS"), Change::done);
    EXPECT_EQ(dos.changeFolder(argument), Change::invalidDirectory) << argument;
    // A refused CD leaves the current folder as it was.
    EXPECT_EQ(dos.displayPath(), "C:\\LOTUS") << argument;
  }
}

TEST_F(DosFolderTest, OtherDrivesAreRefused) {
  DosDrive dos(drive.path());
  EXPECT_EQ(dos.changeFolder("A:\\"), Change::invalidDrive);
  EXPECT_EQ(dos.changeFolder("d:"), Change::invalidDrive);
  EXPECT_EQ(dos.displayPath(), "C:\\");
}

TEST_F(DosFolderTest, ExactNameBeforeOtherCaseVariants) {
  drive.makeFolder("Mix");
  drive.makeFolder("MIX");
  drive.makeFolder("mix");
  EXPECT_EQ(findWithoutCase(drive.path(), "mix", true), "mix");
  // Upper case sorts before lower case in byte order, so MIX comes before Mix and mix. The last
  // argument chooses between folders (true) and files (false), which is why readme and lotus are
  // each found with one value only.
  EXPECT_EQ(findWithoutCase(drive.path(), "mIx", true), "MIX");  // first in byte order
  EXPECT_EQ(findWithoutCase(drive.path(), "readme", false), "README");
  EXPECT_EQ(findWithoutCase(drive.path(), "readme", true), std::nullopt);
  EXPECT_EQ(findWithoutCase(drive.path(), "lotus", false), std::nullopt);
}

TEST_F(DosFolderTest, ARemovedCurrentFolderFallsBackToTheRoot) {
  DosDrive dos(drive.path());
  ASSERT_EQ(dos.changeFolder("\\GAMES"), Change::done);
  EXPECT_FALSE(dos.recover());
  // remove on a link deletes the link itself and leaves games in place for the next line.
  std::filesystem::remove(drive / "PLAY");
  std::filesystem::remove_all(drive / "games");
  EXPECT_TRUE(dos.recover());
  EXPECT_EQ(dos.displayPath(), "C:\\");
}

}  // namespace
}  // namespace talvero::shell
