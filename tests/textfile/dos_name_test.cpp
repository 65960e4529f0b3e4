// What DOS file names reach in a folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_session.h"
#include "textfile/text_files.h"

namespace talvero {
namespace {

using testing::FileSession;
using testing::TempFolder;

TEST(DosName, ResolvedInAFolder) {
  TempFolder folder;
  folder.put("menu.bat", "");
  // Two names that differ only in case need a file system that tells them apart.
  folder.put("Menu.Bat", "");
  // Neither file is spelled MENU.bat, so case is ignored and Menu.Bat is expected; the next check
  // shows that an exact spelling wins.
  EXPECT_EQ(resolveDosName(folder.path(), "MENU.bat"), folder.path() / "Menu.Bat");
  EXPECT_EQ(resolveDosName(folder.path(), "menu.bat"), folder.path() / "menu.bat");
  // The drive prefix is dropped, and a name with no match comes back in upper case.
  EXPECT_EQ(resolveDosName(folder.path(), "c:talvero.dat"), folder.path() / "TALVERO.DAT");
  EXPECT_EQ(resolveDosName(folder.path(), "../menu.bat"), std::nullopt);
}

TEST(DosName, NoOtherNameReachesTheFileSystem) {
  TempFolder folder;
  const std::filesystem::path inner = folder.path() / "inner";
  std::filesystem::create_directory(inner);
  // A real file one level above the session's folder, so a name that climbed out would find
  // something to open.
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
  // The failure message alone would not show a stray file or a changed one, so the disk is checked
  // too.
  EXPECT_TRUE(std::filesystem::is_empty(inner));
  EXPECT_EQ(folder.get("SECRET.TXT"), "outside\r\n");
}

}  // namespace
}  // namespace talvero
