/*
 * Checks that a batch file can be run from nothing but a byte position. linesOf chains reads,
 * handing each result's next to the following call until the kind is no longer line. The label
 * test reads the line at the position findLabel gives, so both functions have to mean the same
 * thing by a position.
 */
#include "shell/drive/batch_file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace talvero::shell {
namespace {

using Lines = std::vector<std::string>;

// The lines of a batch file's bytes, read one by one by position as the shell runs them.
Lines linesOf(const talvero::testing::TempFolder& folder, std::string_view bytes) {
  folder.put("T.BAT", bytes);
  Lines lines;
  std::uint64_t position = 0;
  for (;;) {
    const BatchRead read = readBatchLine(folder / "T.BAT", position);
    // Both end and missing stop the loop, so an unreadable file would look like an empty one here.
    if (read.kind != BatchRead::line) break;
    lines.push_back(read.text);
    position = read.next;
  }
  return lines;
}

TEST(ReadBatchLine, LineEndsAndTheEndOfFileByte) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // The NUL case passes its length, 7, because a plain literal would stop at the NUL; the read
  // drops that byte and gives "echo". A line over kLongestLine is cut to that length and its rest
  // is skipped up to the line end, so "next" follows the 5000 x's directly.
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
      {std::string(5000, 'x') + "\r\nnext", {std::string(kLongestLine, 'x'), "next"}},
      {std::string(9000, 'a') + "\nb\n" + std::string(8000, 'c'), {std::string(kLongestLine, 'a'), "b", std::string(kLongestLine, 'c')}},
  };
  talvero::testing::TempFolder folder;
  for (const auto& c : cases) EXPECT_EQ(linesOf(folder, c.bytes), c.lines) << c.bytes.substr(0, 40);
}

TEST(ReadBatchLine, ReadsByPositionSoAnAppendedLineIsSeenAndNeedsARegularFile) {
  talvero::testing::TempFolder folder;
  folder.put("RUN.BAT", "ECHO one\r\n");
  BatchRead read = readBatchLine(folder / "RUN.BAT", 0);
  ASSERT_EQ(read.kind, BatchRead::line);
  EXPECT_EQ(readBatchLine(folder / "RUN.BAT", read.next).kind, BatchRead::end);
  folder.put("RUN.BAT", "ECHO one\r\nECHO two\r\n");
  // "ECHO one\r\n" is 10 bytes, so the position kept from the first read is 10, which is where the
  // added line starts.
  read = readBatchLine(folder / "RUN.BAT", read.next);
  EXPECT_EQ(read.kind, BatchRead::line);
  EXPECT_EQ(read.text, "ECHO two");
  folder.makeFolder("DIR.BAT");
  EXPECT_EQ(readBatchLine(folder / "DIR.BAT", 0).kind, BatchRead::missing);
  EXPECT_EQ(readBatchLine(folder / "NONE.BAT", 0).kind, BatchRead::missing);
}

TEST(FindLabel, FirstEightLettersWithoutCase) {
  talvero::testing::TempFolder folder;
  folder.put("L.BAT", "ECHO a\r\n:start\r\nECHO b\r\n  :LongLabelName here\r\nECHO c\r\n:end\r\n");
  const auto path = folder / "L.BAT";
  const auto textAt = [&](std::optional<std::uint64_t> at) {
    return at ? readBatchLine(path, *at).text : std::string("none");
  };
  EXPECT_EQ(textAt(findLabel(path, "START")), "ECHO b");
  EXPECT_EQ(textAt(findLabel(path, ":start")), "ECHO b");
  // "LongLabelName", "longlabe" and "LONGLABELXYZ" all come down to the same eight letters, so
  // they match.
  EXPECT_EQ(textAt(findLabel(path, "longlabe")), "ECHO c");
  EXPECT_EQ(textAt(findLabel(path, "LONGLABELXYZ")), "ECHO c");
  // The position found is that of the line after the label. Nothing follows ":end", so it equals
  // the file's size; a label not found would give 0 and fail.
  EXPECT_EQ(findLabel(path, "END").value_or(0), std::filesystem::file_size(path));
  EXPECT_EQ(findLabel(path, "missing"), std::nullopt);
  EXPECT_EQ(findLabel(folder / "NONE.BAT", "start"), std::nullopt);
}

}  // namespace
}  // namespace talvero::shell
