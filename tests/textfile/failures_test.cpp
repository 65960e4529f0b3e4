// The host's errors as failures, and what a failed write leaves on the disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_session.h"

namespace talvero {
namespace {

using Names = std::vector<std::string>;
using testing::FileSession;
using testing::TempFolder;

// Three lines of 100 bytes: the first record goes to the disk while the second line is written.
void writeThreeLines(TextFiles& files, const char* name, OnWriteFailure onFailure) {
  if (!files.openForWriting(1, name, onFailure)) return;
  for (char c : {'x', 'y', 'z'})
    if (!files.writeFileLine(1, std::string(98, c))) return;
  files.closeAllFiles();
}

TEST(Failures, EachHostErrorHasItsFailure) {
  struct Case {
    int error;
    const char* message;
  };
  const Case cases[] = {
      {ENOENT, "File not found"},     {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},          {EFBIG, "Disk full"},
      {EMFILE, "Too many files"},     {ENFILE, "Too many files"},
      {EROFS, "Disk Write Protect"},
      {EACCES, "Disk Write Protect"},
      {EPERM, "Disk Write Protect"},  {ENXIO, "Disk not Ready"},
      {ENODEV, "Disk not Ready"},     {ENOMEDIUM, "Disk not Ready"},
      {EIO, "Disk Media Error"},      {EINVAL, "Disk Media Error"},
      {ENAMETOOLONG, "Disk Media Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    {
      // The write of the first record is the third operation: list, create, write.
      FileSession session(folder.path());
      session.files.injectFault(3, c.error);
      EXPECT_EQ(session.failureOf([&] {
        writeThreeLines(session.files, "OUT.TXT", OnWriteFailure::keepPrevious);
      }),
                c.message);
    }
    {
      folder.put("IN.TXT", "5\r\n");
      FileSession session(folder.path());
      session.files.injectFault(3, c.error);  // list, open, read
      EXPECT_EQ(session.failureOf([&] {
        session.files.openForReading(1, "IN.TXT");
        session.files.readItems(1, {ItemKind::number});
      }),
                c.message);
    }
  }
}

TEST(Failures, NoRoomForANewEntryIsTooManyFiles) {
  for (const int error : {ENOSPC, EDQUOT, EMFILE}) {
    TempFolder folder;
    FileSession session(folder.path());
    session.files.injectFault(2, error);  // creating the new file
    EXPECT_EQ(session.failureOf([&] { session.files.openForWriting(1, "NEW.TXT"); }),
              "Too many files");
    EXPECT_TRUE(folder.names().empty());
  }
}

TEST(Failures, AFolderOrPipeOfTheNameIsNoFileToRead) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "talvero.dat");
  ASSERT_EQ(::mkfifo((folder.path() / "TALVERO.DTE").c_str(), 0600), 0);
  FileSession session(folder.path());
  EXPECT_EQ(session.failureOf([&] { session.files.openForReading(1, "TALVERO.DAT"); }),
            "File not found");
  FileSession again(folder.path());
  EXPECT_EQ(again.failureOf([&] { again.files.openForReading(1, "talvero.dte"); }),
            "File not found");
}

TEST(Failures, TheReportNamesTheProgramLineOfTheStep) {
  TempFolder folder;
  FileSession session(folder.path());
  int reported = 0;
  int expected = 0;
  const std::string message = session.failureOf(
      [&] {
        expected = __LINE__ + 1;
        session.files.openForReading(1, "MISSING.DAT");
      },
      &reported);
  EXPECT_EQ(message, "File not found");
  EXPECT_EQ(reported, expected);
}

TEST(Failures, FileNumbersThatAreNotOpenInTheirMode) {
  TempFolder folder;
  folder.put("IN.TXT", "5\r\n");
  FileSession session(folder.path());
  session.resumeAfterFailures();
  EXPECT_FALSE(session.files.writeFileLine(1, "x"));
  EXPECT_EQ(session.files.readItems(1, {ItemKind::number}), std::nullopt);
  EXPECT_FALSE(session.files.atEndOfFile(2));
  ASSERT_TRUE(session.files.openForReading(1, "IN.TXT"));
  EXPECT_FALSE(session.files.openForReading(1, "IN.TXT"));
  EXPECT_FALSE(session.files.writeFileLine(1, "x"));
  EXPECT_FALSE(session.files.openForWriting(0, "OUT.TXT"));
  EXPECT_EQ(session.resumed, 6);
  EXPECT_TRUE(session.files.closeAllFiles());
  EXPECT_EQ(folder.get("IN.TXT"), "5\r\n");
}

// Makes each host operation of a save fail in turn: the save reports the failure and the previous
// file stays whole, with no temporary file left behind. The last, the sync of the folder, comes
// after the new file has its place: failed, it is reported and the new file stays.
TEST(Failures, EveryFailedSaveLeavesThePreviousFileWhole) {
  const std::string previous = "previous\r\n\x1a";
  int operations = 0;
  std::string written;
  {
    TempFolder folder;
    folder.put("TALVERO.DAT", previous);
    FileSession session(folder.path());
    writeThreeLines(session.files, "talvero.dat", OnWriteFailure::keepPrevious);
    operations = session.files.hostOperations();
    written = folder.get("TALVERO.DAT");
    ASSERT_EQ(written.size(), 301u);
  }
  ASSERT_GE(operations, 6);
  for (const int error : {ENOSPC, EROFS, EIO}) {
    {
      TempFolder folder;
      folder.put("TALVERO.DAT", previous);
      FileSession session(folder.path());
      session.resumeAfterFailures();
      session.files.injectFault(operations, error);
      writeThreeLines(session.files, "talvero.dat", OnWriteFailure::keepPrevious);
      EXPECT_EQ(session.resumed, 1);
      EXPECT_EQ(folder.get("TALVERO.DAT"), written);
      EXPECT_EQ(folder.names(), (Names{"TALVERO.DAT"}));
    }
    for (int k = 1; k < operations; ++k) {
      SCOPED_TRACE("operation " + std::to_string(k) + ", error " + std::to_string(error));
      TempFolder folder;
      folder.put("TALVERO.DAT", previous);
      FileSession session(folder.path());
      session.resumeAfterFailures();
      session.files.injectFault(k, error);
      writeThreeLines(session.files, "talvero.dat", OnWriteFailure::keepPrevious);
      EXPECT_EQ(session.resumed, 1);
      EXPECT_EQ(folder.get("TALVERO.DAT"), previous);
      EXPECT_EQ(folder.names(), (Names{"TALVERO.DAT"}));
      // A failed write closes the file: nothing stays open.
      EXPECT_FALSE(session.files.writeFileLine(1, "more"));
    }
  }
}

// A copy replaces its target only when whole: each host operation failing in turn leaves the
// previous copy and the source as they were, with no temporary file; without a failure the copy
// holds the source's bytes, end-of-file mark and all. The last operation, the sync of the folder
// after the copy has its place, is reported when it fails, and the copy stays. A source that is no
// file is not found.
TEST(Failures, ACopyReplacesItsTargetOnlyWhenWhole) {
  const std::string source = "hello world\r\n\x1a after the mark " + std::string(40000, 'x');
  const std::string previous = "previous copy\r\n\x1a";
  int operations = 0;
  {
    TempFolder folder;
    folder.put("TALVERO.DAT", source);
    folder.put("talvero.bak", previous);
    FileSession session(folder.path());
    EXPECT_TRUE(session.files.copyFile("TALVERO.DAT", "TALVERO.BAK"));
    operations = session.files.hostOperations();
    EXPECT_EQ(folder.get("talvero.bak"), source);
    EXPECT_EQ(folder.names(), (Names{"TALVERO.DAT", "talvero.bak"}));
  }
  ASSERT_GE(operations, 7);
  for (const int error : {ENOSPC, EROFS, EIO}) {
    {
      TempFolder folder;
      folder.put("TALVERO.DAT", source);
      folder.put("TALVERO.BAK", previous);
      FileSession session(folder.path());
      session.resumeAfterFailures();
      session.files.injectFault(operations, error);
      EXPECT_FALSE(session.files.copyFile("talvero.dat", "talvero.bak"));
      EXPECT_EQ(session.resumed, 1);
      EXPECT_EQ(folder.get("TALVERO.BAK"), source);
      EXPECT_EQ(folder.names(), (Names{"TALVERO.BAK", "TALVERO.DAT"}));
    }
    for (int k = 1; k < operations; ++k) {
      SCOPED_TRACE("operation " + std::to_string(k) + ", error " + std::to_string(error));
      TempFolder folder;
      folder.put("TALVERO.DAT", source);
      folder.put("TALVERO.BAK", previous);
      FileSession session(folder.path());
      session.resumeAfterFailures();
      session.files.injectFault(k, error);
      EXPECT_FALSE(session.files.copyFile("talvero.dat", "talvero.bak"));
      EXPECT_EQ(session.resumed, 1);
      EXPECT_EQ(folder.get("TALVERO.BAK"), previous);
      EXPECT_EQ(folder.get("TALVERO.DAT"), source);
      EXPECT_EQ(folder.names(), (Names{"TALVERO.BAK", "TALVERO.DAT"}));
    }
  }
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "TALVERO.DAT");
  FileSession session(folder.path());
  EXPECT_EQ(session.failureOf([&] { session.files.copyFile("TALVERO.DAT", "TALVERO.BAK"); }),
            "File not found");
  EXPECT_EQ(folder.names(), (Names{"TALVERO.DAT"}));
}

// A file of commands that could not be written holds none: neither the previous ones nor part of
// the new list. Its last step, removing the old file once the new one has taken its name, cannot
// take the new commands back: failed, it leaves the old file under the temporary name, for the
// next replace in the folder to remove once this writer is gone.
TEST(Failures, AFailedCommandFileHoldsNoCommand) {
  const std::string previous = "OLD SELECTION\r\n\x1a";
  int operations = 0;
  std::string written;
  {
    TempFolder folder;
    folder.put("PROCESSI.BAT", previous);
    FileSession session(folder.path());
    writeThreeLines(session.files, "PROCESSI.BAT", OnWriteFailure::holdNothing);
    operations = session.files.hostOperations();
    written = folder.get("PROCESSI.BAT");
    EXPECT_EQ(folder.names(), Names{"PROCESSI.BAT"});
  }
  {
    TempFolder folder;
    folder.put("PROCESSI.BAT", previous);
    FileSession session(folder.path());
    session.resumeAfterFailures();
    session.files.injectFault(operations, EIO);
    writeThreeLines(session.files, "PROCESSI.BAT", OnWriteFailure::holdNothing);
    EXPECT_EQ(session.resumed, 0);
    EXPECT_EQ(folder.get("PROCESSI.BAT"), written);
    const Names names = folder.names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with(".talvero-") && names[0].ends_with(".tmp")) << names[0];
    EXPECT_EQ(folder.get(names[0]), previous);
  }
  for (int k = 1; k < operations; ++k) {
    for (const bool clearingFails : {false, true}) {
      SCOPED_TRACE("operation " + std::to_string(k) + (clearingFails ? ", clearing fails" : ""));
      TempFolder folder;
      folder.put("PROCESSI.BAT", previous);
      FileSession session(folder.path());
      session.resumeAfterFailures();
      session.files.injectFault(k, ENOSPC);
      // The file is emptied after the failure (opened, then written); that write fails too.
      if (clearingFails) session.files.injectFault(k + 2, ENOSPC);
      writeThreeLines(session.files, "processi.bat", OnWriteFailure::holdNothing);
      EXPECT_EQ(session.resumed, 1);
      // At k = 1 not even the folder can be listed: the file is still found by its upper-case name.
      const std::string left = folder.get("PROCESSI.BAT");
      EXPECT_TRUE(left == "\x1a" || left == "<missing>") << left;
      if (clearingFails) {
        EXPECT_EQ(left, "<missing>");
      }
      for (const std::string& name : folder.names()) EXPECT_EQ(name, "PROCESSI.BAT");
    }
  }
}

TEST(Failures, AFailedReadLeavesTheFileOpenAtItsPlace) {
  TempFolder folder;
  folder.put("IN.TXT", "40000, 7\r\n");
  FileSession session(folder.path());
  session.resumeAfterFailures();
  ASSERT_TRUE(session.files.openForReading(1, "IN.TXT"));
  EXPECT_EQ(session.files.readItems(1, {ItemKind::number, ItemKind::number}), std::nullopt);
  const auto seven = session.files.readItems(1, {ItemKind::number});
  ASSERT_TRUE(seven);
  EXPECT_EQ(std::get<std::int16_t>((*seven)[0]), 7);
}

}  // namespace
}  // namespace talvero
