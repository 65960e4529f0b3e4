#include "shell/drive/dos_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace talvero::shell {
namespace {

using talvero::testing::TempFolder;
using Change = DosDrive::Change;

class DosFolderTest : public ::testing::Test {
 protected:
  DosFolderTest() {
    drive.makeFolder("LOTUS/Data");
    drive.makeFolder("games");
    drive.put("README", "x");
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
  EXPECT_EQ(dos.hostFolder(), drive / "PLAY");
}

TEST_F(DosFolderTest, NoPathLeavesTheDriveRoot) {
  const std::string refused[] = {
      "..\\..",  "\\..",     "LOTUS\\..\\..",    "\\LOTUS\\..\\..\\tmp", "OUT",
      "/tmp", "..\\..\\..\\etc", "README",  "NOPE", "LOTUS/Data", "\\LOTUS\\Data\\..\\..\\..",
  };
  for (const auto& argument : refused) {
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
  EXPECT_EQ(findWithoutCase(drive.path(), "mIx", true), "MIX");  // first in byte order
  EXPECT_EQ(findWithoutCase(drive.path(), "readme", false), "README");
  EXPECT_EQ(findWithoutCase(drive.path(), "readme", true), std::nullopt);
  EXPECT_EQ(findWithoutCase(drive.path(), "lotus", false), std::nullopt);
}

TEST_F(DosFolderTest, ARemovedCurrentFolderFallsBackToTheRoot) {
  DosDrive dos(drive.path());
  ASSERT_EQ(dos.changeFolder("\\GAMES"), Change::done);
  EXPECT_FALSE(dos.recover());
  std::filesystem::remove(drive / "PLAY");
  std::filesystem::remove_all(drive / "games");
  EXPECT_TRUE(dos.recover());
  EXPECT_EQ(dos.displayPath(), "C:\\");
}


TEST_F(DosFolderTest, PathsSplitIntoAFolderOfTheDriveAndAName) {
  DosDrive dos(drive.path());
  ASSERT_EQ(dos.changeFolder("\\LOTUS"), Change::done);
  struct Case {
    std::string path;
    bool folderWhole;
    std::optional<std::pair<std::filesystem::path, std::string>> place;
  };
  const Case cases[] = {
      {"A.TXT", false, {{drive / "LOTUS", "A.TXT"}}},
      {"data\\*.*", false, {{drive / "LOTUS/Data", "*.*"}}},
      {"\\B.TXT", false, {{drive.path(), "B.TXT"}}},
      {"C:\\C.TXT", false, {{drive.path(), "C.TXT"}}},
      {"c:D.TXT", false, {{drive / "LOTUS", "D.TXT"}}},
      {"..\\UP.TXT", false, {{drive.path(), "UP.TXT"}}},
      {"DATA", true, {{drive / "LOTUS/Data", ""}}},
      {"DATA", false, {{drive / "LOTUS", "DATA"}}},
      {"\\", true, {{drive.path(), ""}}},
      {"..", false, std::nullopt},
      {"..\\..\\X", false, std::nullopt},
      {"\\OUT\\X", false, std::nullopt},  // a folder link out of the drive
      {"A:\\X", false, std::nullopt},
      {"NOPE\\X", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = dos.place(c.path, c.folderWhole);
    ASSERT_EQ(got.has_value(), c.place.has_value()) << c.path;
    if (!got) continue;
    EXPECT_EQ(got->folder, c.place->first) << c.path;
    EXPECT_EQ(got->name, c.place->second) << c.path;
  }
}

TEST_F(DosFolderTest, WritesOpenOnlyOnTheDrive) {
  DosDrive dos(drive.path());
  outside.put("victim", "kept");
  std::filesystem::create_symlink(outside / "victim", drive / "LINK");
  std::filesystem::create_symlink(outside / "none", drive / "DANGLE");
  std::filesystem::create_symlink(drive / "README", drive / "INSIDE");
  using Kind = DosDrive::WriteTarget::Kind;
  const std::pair<std::string, Kind> cases[] = {
      {"NEW.TXT", Kind::file},           {"readme", Kind::file},
      {"INSIDE", Kind::file},            {"LINK", Kind::accessDenied},
      {"dangle", Kind::accessDenied},    {"CON", Kind::console},
      {"nul.txt", Kind::nul},            {"LOTUS", Kind::creationError},
      {"A*B", Kind::creationError},      {"\\OUT\\X", Kind::creationError},
      {"", Kind::creationError},
  };
  for (const auto& [path, kind] : cases) {
    const auto target = dos.openForWriting(path, true);
    EXPECT_EQ(target.kind, kind) << path;
    if (target.fd >= 0) ::close(target.fd);
  }
  EXPECT_TRUE(std::filesystem::exists(drive / "NEW.TXT"));
  EXPECT_FALSE(std::filesystem::exists(outside / "none"));
  const auto names = dos.entries(drive.path(), "*.*");
  std::vector<std::string> shown;
  for (const auto& entry : names) shown.push_back(entry.name + (entry.folder ? "/" : ""));
  // Links show as what they lead to; a dangling one is nothing to list.
  EXPECT_EQ(shown, (std::vector<std::string>{"GAMES/", "INSIDE", "LINK", "LOTUS/", "NEW.TXT",
                                             "OUT/", "PLAY/", "README"}));
}

}  // namespace
}  // namespace talvero::shell
