// Writing files: exact bytes, the names files get, and replacing a file only when the new one is
// complete.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_session.h"

namespace talvero {
namespace {

using Names = std::vector<std::string>;
using testing::FileSession;
using testing::TempFolder;

// The file is exactly seven bytes long: two lines of three bytes each and the end byte, with
// nothing after it.
TEST(Writing, LinesThenTheEndByteWithoutPadding) {
  TempFolder folder;
  FileSession session(folder.path());
  ASSERT_TRUE(session.files.openForWriting(1, "AB.TXT"));
  ASSERT_TRUE(session.files.writeFileLine(1, "A"));
  ASSERT_TRUE(session.files.writeFileLine(1, "B"));
  ASSERT_TRUE(session.files.closeAllFiles());
  EXPECT_EQ(folder.get("AB.TXT"), "A\r\nB\r\n\x1a");
}

TEST(Writing, TextsGoOutUnchangedAcrossRecords) {
  TempFolder folder;
  FileSession session(folder.path());
  // The first line and its line end make 126 + 2 = 128 bytes, and the 300-character line is longer
  // than two such stretches. The others check that an empty line is kept, that quotes, blanks and
  // commas are neither trimmed nor escaped, and that bytes above 0x7f pass unchanged.
  const std::vector<std::string> lines = {std::string(126, 'a'), "", " \"x\", y ",
                                          std::string(300, 'b'), "\xb3\xc4\xff"};
  std::string expected;
  ASSERT_TRUE(session.files.openForWriting(1, "LONG.TXT"));
  for (const std::string& line : lines) {
    ASSERT_TRUE(session.files.writeFileLine(1, line));
    expected += line + "\r\n";
  }
  ASSERT_TRUE(session.files.closeAllFiles());
  EXPECT_EQ(folder.get("LONG.TXT"), expected + "\x1a");
}

TEST(Writing, AFileClosedAtOnceHoldsOnlyTheEndByte) {
  TempFolder folder;
  FileSession session(folder.path());
  ASSERT_TRUE(session.files.openForWriting(1, "EMPTY.TXT"));
  ASSERT_TRUE(session.files.closeAllFiles());
  EXPECT_EQ(folder.get("EMPTY.TXT"), "\x1a");
  // Read back, the end byte in first place means the end of the file before any item is read.
  ASSERT_TRUE(session.files.openForReading(1, "EMPTY.TXT"));
  EXPECT_TRUE(session.files.atEndOfFile(1));
}

TEST(Writing, ProgramEndClosesOpenFiles) {
  TempFolder folder;
  FileSession session(folder.path());
  // Nothing closes the file here: endProgram alone has to complete it, and the end byte in the
  // result shows that it did.
  runProgram(session.console, [&] {
    session.files.openForWriting(1, "PROCESSI.BAT", OnWriteFailure::holdNothing);
    session.files.writeFileLine(1, "MENU");
    session.console.endProgram();
  });
  EXPECT_EQ(folder.get("PROCESSI.BAT"), "MENU\r\n\x1a");
}

// Each file gets the name it was opened with as its text, which shows where each write went.
// "MENU.bat" finds Menu.Bat and keeps that spelling, while "c:autoexec.bat" loses its drive and,
// being new, becomes AUTOEXEC.BAT.
TEST(Writing, NewFilesGetUpperCaseNamesAndReplacedFilesKeepTheirs) {
  TempFolder folder;
  folder.put("Menu.Bat", "old\r\n");
  FileSession session(folder.path());
  for (const char* name : {"talvero.dat", "MENU.bat", "c:autoexec.bat", "TALVERO.dte"}) {
    ASSERT_TRUE(session.files.openForWriting(1, name));
    ASSERT_TRUE(session.files.writeFileLine(1, name));
    ASSERT_TRUE(session.files.closeAllFiles());
  }
  EXPECT_EQ(folder.names(), (Names{"AUTOEXEC.BAT", "Menu.Bat", "TALVERO.DAT", "TALVERO.DTE"}));
  EXPECT_EQ(folder.get("Menu.Bat"), "MENU.bat\r\n\x1a");
  EXPECT_EQ(folder.get("TALVERO.DTE"), "TALVERO.dte\r\n\x1a");
}

TEST(Writing, AReplacedFileKeepsItsPermissions) {
  TempFolder folder;
  folder.put("MENU.BAT", "old\r\n");
  std::filesystem::permissions(folder.path() / "MENU.BAT", std::filesystem::perms(0640));
  FileSession session(folder.path());
  ASSERT_TRUE(session.files.openForWriting(1, "MENU.BAT"));
  ASSERT_TRUE(session.files.closeAllFiles());
  struct stat st {};
  ASSERT_EQ(::stat((folder.path() / "MENU.BAT").c_str(), &st), 0);
  // The mask drops the file type bits of st_mode. Under the common umask of 022 a newly made file
  // would have 0644, so 0640 must have been carried over from the old one.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The link's target is relative, so it has to be resolved from the folder of the link. Putting the
// new file in the place of the link itself would leave real.txt old and MENU.BAT no longer a link.
TEST(Writing, ThroughALinkTheFileLinkedToIsReplaced) {
  TempFolder folder;
  folder.put("real.txt", "old\r\n");
  std::filesystem::create_symlink("real.txt", folder.path() / "MENU.BAT");
  FileSession session(folder.path());
  ASSERT_TRUE(session.files.openForWriting(1, "menu.bat"));
  ASSERT_TRUE(session.files.writeFileLine(1, "new"));
  ASSERT_TRUE(session.files.closeAllFiles());
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "MENU.BAT"));
  EXPECT_EQ(folder.get("real.txt"), "new\r\n\x1a");
}

TEST(Writing, TheOldFileStaysWholeUntilTheNewOneIsClosed) {
  TempFolder folder;
  folder.put("TALVERO.DAT", "old\r\n\x1a");
  FileSession session(folder.path());
  ASSERT_TRUE(session.files.openForWriting(1, "talvero.dat"));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(session.files.writeFileLine(1, std::string(50, 'n')));
  // Twenty lines have been accepted by now, yet a reader of the folder still gets the old bytes;
  // the change comes with the close.
  EXPECT_EQ(folder.get("TALVERO.DAT"), "old\r\n\x1a");
  ASSERT_TRUE(session.files.closeAllFiles());
  // Each line is 50 characters and a two-byte line end, so 20 * 52 + 1 = 1041 bytes with the end
  // byte. The names checked next show that no temporary file stays behind.
  EXPECT_EQ(folder.get("TALVERO.DAT").size(), 20u * 52u + 1u);
  EXPECT_EQ(folder.names(), (Names{"TALVERO.DAT"}));
}

TEST(Reading, ANameReachesItsFileWhateverItsCase) {
  TempFolder folder;
  folder.put("talvero.dat", "lower\r\n");
  FileSession session(folder.path());
  for (const char* name : {"TALVERO.DAT", "talvero.dat", "Talvero.Dat", "A:TALVERO.dat"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(session.files.openForReading(1, name));
    EXPECT_EQ(session.files.readWholeLine(1), "lower");
    // Number 1 is used again for the next name, so it is closed in each round.
    ASSERT_TRUE(session.files.closeAllFiles());
  }
}

// Upper case letters come before lower case ones in byte order, so the variants rank MENU.bat,
// Menu.bat, menu.bat. "mENU.BAT" matches none exactly and gets the first of them. The three files
// can only exist side by side where the file system tells case apart.
TEST(Reading, TheExactNameFirstThenTheFirstVariantInByteOrder) {
  TempFolder folder;
  folder.put("menu.bat", "lower\r\n");
  folder.put("Menu.bat", "mixed\r\n");
  folder.put("MENU.bat", "upper\r\n");
  FileSession session(folder.path());
  const auto firstLine = [&](const char* name) {
    session.files.openForReading(1, name);
    const std::optional<std::string> line = session.files.readWholeLine(1);
    session.files.closeAllFiles();
    return line.value_or("<none>");
  };
  EXPECT_EQ(firstLine("Menu.bat"), "mixed");
  EXPECT_EQ(firstLine("menu.bat"), "lower");
  EXPECT_EQ(firstLine("MENU.BAT"), "upper");
  EXPECT_EQ(firstLine("mENU.BAT"), "upper");
}

}  // namespace
}  // namespace talvero
