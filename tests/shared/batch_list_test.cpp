// MENU.BAT and AUTOEXEC.BAT as command lists: each line read whole and written back unchanged.
#include "shared/batch_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/file_session.h"
#include "support/sample_files.h"

namespace talvero {
namespace {

using testing::FileSession;
using testing::TempFolder;

// Fills the list from its first entry and leaves the rest as a new CommandList has them. The
// caller must not pass more entries than the list holds; the longest lists here have eleven.
CommandList listOf(std::initializer_list<std::string> entries) {
  CommandList list;
  std::size_t i = 0;
  for (const std::string& entry : entries) list.entries[i++] = entry;
  return list;
}

TEST(BatchListReading, EachLineIsACommandWithoutOuterBlanksUpToTheEleventh) {
  const std::string long300 = "ECHO " + std::string(295, 'z');
  struct Case {
    const char* what;
    std::string bytes;
    CommandList list;
  };
  // Blanks and tabs are dropped at the front, but only blanks at the end, so a trailing tab stays
  // in the first case. A line holding just a tab is emptied from the front and left out. In the
  // end byte case the literal is split because B is a hexadecimal digit and would otherwise become
  // part of the \x1a escape.
  const std::vector<Case> cases = {
      {"leading blanks and tabs, trailing blanks", " \t PATH C:\\DOS \t  \r\nMENU   \r\n\x1a",
       listOf({"PATH C:\\DOS \t", "MENU"})},
      {"commas and double quotes stay in their line",
       "MODE COM1:1200,N,8,1\r\n\"quoted\" rest, more\r\nECHO \"a\r\n\x1a",
       listOf({"MODE COM1:1200,N,8,1", "\"quoted\" rest, more", "ECHO \"a"})},
      {"a line longer than 255 characters stays whole", long300 + "\r\n", listOf({long300})},
      {"empty lines and lines of blanks are left out", "\r\nA\r\n\r\n   \r\n\t\r\nB\r\n",
       listOf({"A", "B"})},
      {"the last line without a line end", "A\r\nB", listOf({"A", "B"})},
      {"line ends of other systems", "A\nB\rC\r\n", listOf({"A", "B", "C"})},
      {"nothing after the end byte",
       "A\r\n\x1a"
       "B\r\n",
       listOf({"A"})},
      {"an empty file", "", listOf({})},
      {"only the end byte", "\x1a", listOf({})},
      {"fourteen lines keep their first eleven",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n",
       listOf({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.put("autoexec.bat", c.bytes);
    FileSession session(folder.path());
    // The list starts with an old entry, so the empty files prove that reading replaces the list
    // instead of adding to it or leaving it alone.
    CommandList list = listOf({"previous"});
    EXPECT_TRUE(readBatchList(session.files, "AUTOEXEC.BAT", list));
    EXPECT_EQ(list, c.list);
  }
}

TEST(BatchListReading, AFileThatCannotBeReadChangesNothing) {
  TempFolder folder;
  folder.put("MENU.BAT", "A\r\nB\r\n");
  const CommandList before = listOf({"before"});
  for (int k = 1; k <= 3; ++k) {  // listing the folder, opening, reading
    SCOPED_TRACE(k);
    // A new session for each step, so that the fault count starts again and k picks the operation
    // that fails.
    FileSession session(folder.path());
    session.resumeAfterFailures();
    session.files.injectFault(k, EIO);
    CommandList list = before;
    EXPECT_FALSE(readBatchList(session.files, "MENU.BAT", list));
    // Even when the failure comes as late as the reading step, the caller's list must hold its old
    // entry and none of the file's lines.
    EXPECT_EQ(list, before);
    EXPECT_EQ(session.resumed, 1);
    EXPECT_TRUE(session.files.openForReading(1, "MENU.BAT"));  // nothing was left open
  }
  // A missing file is told apart from a failing device: it is reported as "File not found".
  TempFolder empty;
  FileSession session(empty.path());
  CommandList list;
  EXPECT_EQ(session.failureOf([&] { readBatchList(session.files, "MENU.BAT", list); }),
            "File not found");
}

TEST(BatchListWriting, CommandsUpToTheFirstEmptyOneAreWrittenWithoutTrailingBlanks) {
  struct Case {
    const char* what;
    CommandList list;
    std::string bytes;
  };
  // Writing stops at the first empty entry, so A, empty, C saves just A. An empty list still
  // writes one line end before the end byte, and since reading leaves empty lines out, it loads as
  // an empty list again. Leading blanks are written, but the next load drops them.
  const std::vector<Case> cases = {
      {"the sample control list", sampleControlBatch(), testing::kSampleMenuBat},
      {"the sample start-up list", sampleStartupBatch(), testing::kSampleAutoexecBat},
      {"an empty list is one empty line", listOf({}), "\r\n\x1a"},
      {"trailing blanks go, leading ones stay", listOf({"  CD \\   ", "MENU "}),
       "  CD \\\r\nMENU\r\n\x1a"},
      {"up to the first empty entry", listOf({"A", "", "C"}), "A\r\n\x1a"},
      {"eleven entries", listOf({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}),
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    FileSession session(folder.path());
    EXPECT_TRUE(writeBatchList(session.files, "MENU.bat", c.list));
    EXPECT_EQ(folder.get("MENU.BAT"), c.bytes);
  }
}

TEST(BatchList, ALoadAndASaveKeepEveryLine) {
  // The third line is empty and is the one thing the round trip loses: the expected bytes are
  // these without that line. The commas, the quotes and the line of 300 characters must come back
  // unchanged.
  const std::string file = "@ECHO OFF\r\nMODE COM1:9600,N,8,1,P\r\n\r\nSET PROMPT=\"$P$G\"\r\n" +
                           std::string(300, 'x') + "\r\nMENU\r\n\x1a";
  TempFolder folder;
  folder.put("AUTOEXEC.BAT", file);
  FileSession session(folder.path());
  CommandList list;
  ASSERT_TRUE(readBatchList(session.files, "AUTOEXEC.BAT", list));
  ASSERT_TRUE(writeBatchList(session.files, "AUTOEXEC.bat", list));
  EXPECT_EQ(folder.get("AUTOEXEC.BAT"),
            "@ECHO OFF\r\nMODE COM1:9600,N,8,1,P\r\nSET PROMPT=\"$P$G\"\r\n" +
                std::string(300, 'x') + "\r\nMENU\r\n\x1a");
  // The file was put as AUTOEXEC.BAT and saved as AUTOEXEC.bat. One name in the folder shows that
  // the save replaced the old file and left neither a second spelling nor a working file behind.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"AUTOEXEC.BAT"});
}

// The fault comes at the last record, when the earlier ones have already been handed over. The old
// bytes must survive that, so a save may not empty or overwrite the existing file before the new
// contents are complete. A full disk and a read-only file system are both tried.
TEST(BatchListWriting, AFailedSaveLeavesTheOldFileWhole) {
  for (const int error : {ENOSPC, EROFS}) {
    TempFolder folder;
    folder.put("MENU.BAT", "OLD\r\n\x1a");
    FileSession session(folder.path());
    session.resumeAfterFailures();
    session.files.injectFault(3, error);  // the last record
    EXPECT_FALSE(writeBatchList(session.files, "MENU.bat", sampleControlBatch()));
    EXPECT_EQ(folder.get("MENU.BAT"), "OLD\r\n\x1a");
  }
}

}  // namespace
}  // namespace talvero
