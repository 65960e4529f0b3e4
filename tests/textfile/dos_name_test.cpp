// Which names are DOS file names, and what they reach in a folder.
#include "textfile/dos_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_session.h"

namespace talvero {
namespace {

using testing::FileSession;
using testing::TempFolder;

TEST(DosName, WhatIsADosName) {
  struct Case {
    const char* name;
    const char* upper;  // nullptr: no DOS name
  };
  const Case cases[] = {
      {"talvero.dat", "TALVERO.DAT"},
      {"MENU.bat", "MENU.BAT"},
      {"C:MENU.BAT", "MENU.BAT"},
      {"a:x", "X"},
      {"PROCESSI", "PROCESSI"},
      {"NAME.", "NAME"},
      {"A$B~1.{}!", "A$B~1.{}!"},
      {"\x80\xff.TXT", "\x80\xff.TXT"},
      {"", nullptr},
      {"C:", nullptr},
      {".DAT", nullptr},
      {"TOOLONGNA.DAT", nullptr},
      {"MENU.BATS", nullptr},
      {"A.B.C", nullptr},
      {"..", nullptr},
      {"../MENU.BAT", nullptr},
      {"..\\MENU.BAT", nullptr},
      {"/etc/passwd", nullptr},
      {"SUB/X", nullptr},
      {"C:\\MENU.BAT", nullptr},
      {"A B", nullptr},
      {"*.BAT", nullptr},
      {"MENU?.BAT", nullptr},
      {"AB:C", nullptr},
      {"1:MENU.BAT", nullptr},
      {"A\"B", nullptr},
      {"A+B", nullptr},
      {"A\tB", nullptr},
      {"A|B", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<DosName> dos = parseDosName(c.name);
    if (c.upper) {
      ASSERT_TRUE(dos);
      EXPECT_EQ(dos->upper, c.upper);
    } else {
      EXPECT_FALSE(dos);
    }
  }
}

TEST(DosName, ResolvedInAFolder) {
  TempFolder folder;
  folder.put("menu.bat", "");
  folder.put("Menu.Bat", "");
  EXPECT_EQ(resolveDosName(folder.path(), "MENU.bat"), folder.path() / "Menu.Bat");
  EXPECT_EQ(resolveDosName(folder.path(), "menu.bat"), folder.path() / "menu.bat");
  EXPECT_EQ(resolveDosName(folder.path(), "c:talvero.dat"), folder.path() / "TALVERO.DAT");
  EXPECT_EQ(resolveDosName(folder.path(), "../menu.bat"), std::nullopt);
}

TEST(DosName, NoOtherNameReachesTheFileSystem) {
  TempFolder folder;
  const std::filesystem::path inner = folder.path() / "inner";
  std::filesystem::create_directory(inner);
  folder.put("SECRET.TXT", "outside\r\n");
  for (const char* name : {"../SECRET.TXT", "..\\SECRET.TXT", "/tmp/X.TXT", "sub/X", "A B", "*.TXT",
                           "TOOLONGNAME", ""}) {
    SCOPED_TRACE(name);
    FileSession reading(inner);
    EXPECT_EQ(reading.failureOf([&] { reading.files.openForReading(1, name); }),
              "Illegal function call");
    FileSession writing(inner);
    EXPECT_EQ(writing.failureOf([&] { writing.files.openForWriting(1, name); }),
              "Illegal function call");
  }
  EXPECT_TRUE(std::filesystem::is_empty(inner));
  EXPECT_EQ(folder.get("SECRET.TXT"), "outside\r\n");
}

}  // namespace
}  // namespace talvero
