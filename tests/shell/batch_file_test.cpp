/*
 * Turns the bytes of a batch file into lines, tells which lines do nothing, and decides whether a
 * line's first word is something the host can run. The splitting is tested on plain strings, and
 * reading then applies the same rules to a file on disk. The file and lookup tests build their own
 * temporary folders, so the results do not depend on the programs installed.
 */
#include "shell/batch_file.h"

#include <gtest/gtest.h>

#include "shell/host_lookup.h"
#include "tests/shell/temp_folder.h"

namespace talvero::shell {
namespace {

using Lines = std::vector<std::string>;

// The first 0x1a byte ends the text wherever it stands, even inside a line. An empty line is kept
// as an entry, but the end of the last line does not add one.
TEST(SplitBatchLines, LineEndsAndTheEndOfFileByte) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // The text with a NUL byte needs its length of 7 given, since a string built from a plain
  // literal would stop at the NUL.
  const Case cases[] = {
      {"TALVERO\r\nProcessing your selection . . .\r\n\x1a", {"TALVERO", "Processing your selection . . ."}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\nc", {"a", "b", "c"}},  // mixed ends; a last line without its end
      {"MENU\r\n\x1a\x1a\x1a garbage after the mark\r\n", {"MENU"}},
      {"one\x1atwo", {"one"}},
      {"\x1a" "MENU\r\n", {}},
      {"", {}},
      {"\r\n\r\nx\r\n", {"", "", "x"}},
      {"a\r\r\nb", {"a\r", "b"}},  // only the CR of the line end goes
      {std::string("e\0cho\r\n", 7), {"echo"}},
      {"  CD \\LOTUS  \r\n", {"  CD \\LOTUS  "}},  // blanks stay for the interpreter
  };
  for (const auto& c : cases) EXPECT_EQ(splitBatchLines(c.bytes), c.lines) << c.bytes;
}

TEST(ReadBatchFile, ReadsBytesUpToTheMarkAndNeedsARegularFile) {
  testing::TempFolder folder;
  folder.write("PROCESSI.BAT", "CD \\LOTUS\r\n123\r\nCD \\\r\nMENU\r\n\x1a" + std::string(100, 'x'));
  folder.makeFolder("DIR.BAT");
  EXPECT_EQ(readBatchFile(folder / "PROCESSI.BAT"), (Lines{"CD \\LOTUS", "123", "CD \\", "MENU"}));
  // A folder with a fitting name gives no value, just as a missing file does; an empty list of
  // lines would mean something else.
  EXPECT_EQ(readBatchFile(folder / "DIR.BAT"), std::nullopt);
  EXPECT_EQ(readBatchFile(folder / "NONE.BAT"), std::nullopt);
}

// One leading @ is skipped before the line is judged, so "@" does nothing but "@@" still has
// something to run.
TEST(RunsNothing, EmptyLinesAndLabels) {
  EXPECT_TRUE(runsNothing(""));
  EXPECT_TRUE(runsNothing(" \t "));
  EXPECT_TRUE(runsNothing(":start"));
  EXPECT_TRUE(runsNothing("  :again"));
  EXPECT_TRUE(runsNothing("@"));
  EXPECT_TRUE(runsNothing(" @ \t"));
  EXPECT_FALSE(runsNothing("@@"));
  EXPECT_FALSE(runsNothing("@ECHO OFF"));
  EXPECT_FALSE(runsNothing("MENU"));
  EXPECT_FALSE(runsNothing(" . reminder"));
}

TEST(HostLookup, FirstWordMustBeSomethingTheHostCanRun) {
  testing::TempFolder bin;
  testing::TempFolder here;
  bin.write("tool", "#!/bin/sh\n");
  bin.write("plain", "text");
  here.write("local", "#!/bin/sh\n");
  std::filesystem::permissions(bin / "tool", std::filesystem::perms::owner_all);
  std::filesystem::permissions(here / "local", std::filesystem::perms::owner_all);
  // The first folder does not exist, so the search has to pass over it to reach the second.
  const std::string path = "/nonexistent:" + bin.path().string();

  EXPECT_EQ(hostWord("  tool -x>out"), "tool");
  EXPECT_EQ(hostWord("a;b"), "a");
  EXPECT_EQ(hostWord("(sub)"), "");

  EXPECT_TRUE(isHostCommand("tool", path, here.path()));
  EXPECT_FALSE(isHostCommand("plain", path, here.path()));  // not executable
  EXPECT_FALSE(isHostCommand("TOOL", path, here.path()));   // host names keep their case
  EXPECT_FALSE(isHostCommand("local", path, here.path()));
  EXPECT_TRUE(isHostCommand("local", path + ":", here.path()));  // an empty entry: the folder
  // A word with a slash is accepted without a look at the disk. An assignment and the shell's own
  // words, such as for and printf, need no file in the path either.
  EXPECT_TRUE(isHostCommand("./anything", path, here.path()));
  EXPECT_TRUE(isHostCommand("X=1", path, here.path()));
  EXPECT_TRUE(isHostCommand("for", path, here.path()));
  EXPECT_TRUE(isHostCommand("printf", path, here.path()));
  EXPECT_FALSE(isHostCommand(".", path, here.path()));
  EXPECT_FALSE(isHostCommand("123", path, here.path()));
  EXPECT_FALSE(isHostCommand("basica", path, here.path()));
  EXPECT_FALSE(isHostCommand("", path, here.path()));
  EXPECT_FALSE(isHostCommand("=x", path, here.path()));
}

}  // namespace
}  // namespace talvero::shell
