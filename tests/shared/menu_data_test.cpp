// The menu data file "talvero.dat": exact bytes written, records read back, and hand-made files.
#include "shared/menu_data.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/file_session.h"
#include "support/sample_files.h"

namespace talvero {
namespace {

using testing::dataFile;
using testing::FileSession;
using testing::kSampleDataFile;
using testing::TempFolder;

// Serves both as input for the writer and as the expected result of reading the sample file.
MenuConfig sampleMenu() {
  MenuConfig config;
  applySampleMenu(config);
  return config;
}

// Writes into a new folder each time and returns the raw bytes, so that blanks, line ends and the
// end byte are compared too.
std::string written(const MenuConfig& config) {
  TempFolder folder;
  FileSession session(folder.path());
  EXPECT_TRUE(writeMenuData(session.files, config));
  return folder.get("TALVERO.DAT");
}

TEST(MenuDataWriting, TheSampleMenuIsWrittenAsTheSampleFileByteForByte) {
  const std::string bytes = written(sampleMenu());
  // The length is compared first because a wrong size is easier to read in a report than two long
  // texts that differ.
  EXPECT_EQ(bytes.size(), 347u);
  EXPECT_EQ(bytes, kSampleDataFile);
}

TEST(MenuDataWriting, TrailingBlanksGoNumbersKeepTheirSignCommandsEndAtTheFirstEmpty) {
  MenuConfig base;
  // The first four colours go into the title record in this order. The last two stand in the end
  // record in reverse, after the minutes: 14, 2 is written as "2 14".
  base.colors = {7, 1, 0, 15, 14, 2};
  base.titleText = "TITLE";
  base.promptText = "Choose: ";
  base.blankMinutes = 5;
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas capture nothing. Each one states only
    // how its case differs from the base menu.
    void (*change)(MenuConfig&);
    std::string bytes;
  };
  // An empty command list still gets one record, 0 with an empty text, while an empty password
  // gets no record at all. A number that is not negative has a blank where the minus sign would
  // stand, hence " 99  5" beside " 99 -5".
  const std::vector<Case> cases = {
      {"no lines", [](MenuConfig&) {}, dataFile({" 7 1 0 15 \"TITLE\"", " 99  5 2 14 \"Choose: \""})},
      {"an empty command list, a short password",
       [](MenuConfig& c) {
         c.lineCount = 1;
         c.lines[0].row = 4;
         c.lines[0].text = "A - Alpha" + std::string(36, ' ');
         c.lines[0].password = "AB    ";
       },
       dataFile({" 7 1 0 15 \"TITLE\"", " 4 \"A - Alpha\"", " 0 \"\"", " 1 \"AB\"",
              " 99  5 2 14 \"Choose: \""})},
      {"commands up to the first empty entry; a comma in a text",
       [](MenuConfig& c) {
         c.lineCount = 1;
         c.lines[0].row = 22;
         c.lines[0].text = "C";
         c.lines[0].commands.entries[0] = "COPY A:*.*,B:  ";
         c.lines[0].commands.entries[1] = "MENU";
         // Entry 2 stays empty and ends the list, so this one must not reach the file.
         c.lines[0].commands.entries[3] = "NEVER";
       },
       dataFile({" 7 1 0 15 \"TITLE\"", " 22 \"C\"", " 0 \"COPY A:*.*,B:\"", " 0 \"MENU\"",
              " 99  5 2 14 \"Choose: \""})},
      {"a title with leading blanks, a prompt of blanks, no minutes",
       [](MenuConfig& c) {
         c.titleText = "   TITLE   ";
         // Trimming leaves nothing of this prompt, and the one blank that every prompt ends with
         // is then added, which gives " ".
         c.promptText = "     ";
         c.blankMinutes = 0;
       },
       dataFile({" 7 1 0 15 \"   TITLE\"", " 99  0 2 14 \" \""})},
      {"a prompt without its blank gets one", [](MenuConfig& c) { c.promptText = "Choose:"; },
       dataFile({" 7 1 0 15 \"TITLE\"", " 99  5 2 14 \"Choose: \""})},
      {"negative numbers stand after their minus sign",
       [](MenuConfig& c) {
         c.blankMinutes = -5;
         c.lineCount = 1;
         c.lines[0].row = -3;
         c.lines[0].text = "N";
       },
       dataFile({" 7 1 0 15 \"TITLE\"", "-3 \"N\"", " 0 \"\"", " 99 -5 2 14 \"Choose: \""})},
      {"a negative number after another is kept apart from it",
       [](MenuConfig& c) {
         c.colors.background = -1;
         // The lowest value that a 16-bit number can hold.
         c.colors.prompt = -32768;
       },
       dataFile({" 7 -1 0 15 \"TITLE\"", " 99  5 2 -32768 \"Choose: \""})},
      {"a double quote, which no text in the file can hold, becomes an apostrophe",
       [](MenuConfig& c) { c.titleText = "say \"hi\""; },
       dataFile({" 7 1 0 15 \"say 'hi'\"", " 99  5 2 14 \"Choose: \""})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, so that the change made by one case does not carry over to the next.
    MenuConfig config = base;
    c.change(config);
    EXPECT_EQ(written(config), c.bytes);
  }
}

// Result of load(): what a read with resumed failures returned and filled in, together with the
// failure text of a second read.
struct Loaded {
  bool ok = false;
  MenuConfig config;
  std::string failure;  // the report when the read is not handled
};

// Reads the same bytes twice, because one read cannot show both things: the first resumes after
// failures to see what readMenuData returns, the second captures the report. The inner block ends
// the first session before the second one starts.
Loaded load(const std::string& bytes) {
  TempFolder folder;
  folder.put("talvero.dat", bytes);
  Loaded result;
  {
    FileSession session(folder.path());
    session.resumeAfterFailures();
    result.ok = readMenuData(session.files, result.config);
    // Whatever happened, the file is closed again.
    EXPECT_TRUE(session.files.openForReading(1, "TALVERO.DAT"));
  }
  FileSession session(folder.path());
  // The second read fills its own menu, so result.config keeps what the first one produced.
  MenuConfig ignored;
  result.failure = session.failureOf([&] { readMenuData(session.files, ignored); });
  return result;
}

TEST(MenuDataReading, TheSampleFileReadsBackAsTheSampleMenu) {
  const Loaded loaded = load(kSampleDataFile);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.failure, "");
  const MenuConfig sample = sampleMenu();
  EXPECT_EQ(loaded.config.colors, sample.colors);
  EXPECT_EQ(loaded.config.titleText, sample.titleText);
  EXPECT_EQ(loaded.config.promptText, sample.promptText);
  EXPECT_EQ(loaded.config.blankMinutes, sample.blankMinutes);
  EXPECT_EQ(loaded.config.lineCount, 4);
  // Compares the whole array and not just the four lines in use, so the unused entries have to
  // match as well.
  EXPECT_EQ(loaded.config.lines, sample.lines);
}

// The round trip is exact except for double quotes, which are written as apostrophes and stay so
// when read.
TEST(MenuDataReading, WhatIsWrittenComesBack) {
  MenuConfig config;
  config.colors = {15, -7, 3, 12, -9, -13};  // negative ones only in hand-made files
  config.blankMinutes = -5;
  config.titleText = "  A, \"B\" and C";
  config.promptText = " ";
  config.lineCount = 2;
  config.lines[0] = {4, "X - Ten commands", "SECRET", {}};
  // Every entry is filled, so no empty one ends the list and the writer has to stop at the limit
  // itself.
  for (std::size_t i = 0; i < kMaxCommands; ++i)
    config.lines[0].commands.entries[i] = "CMD " + std::to_string(i);
  config.lines[1] = {22, "Y", "", {}};
  TempFolder folder;
  FileSession session(folder.path());
  ASSERT_TRUE(writeMenuData(session.files, config));
  MenuConfig read;
  // Reads through the same session that wrote, so the writer must have finished with the file by
  // now.
  ASSERT_TRUE(readMenuData(session.files, read));
  EXPECT_EQ(read.colors, config.colors);
  EXPECT_EQ(read.blankMinutes, -5);
  EXPECT_EQ(read.titleText, "  A, 'B' and C");
  EXPECT_EQ(read.promptText, " ");
  EXPECT_EQ(read.lineCount, 2);
  EXPECT_EQ(read.lines[0], config.lines[0]);
  EXPECT_EQ(read.lines[1], config.lines[1]);
}

// Values may be separated by blanks, commas or line ends, in any mixture. The four title numbers
// come from three lines, row 5 is parted from its text by a line end, and two command records
// share a line. Blanks around a comma do not make an extra empty value.
TEST(MenuDataReading, RecordsSpreadOverLinesDifferently) {
  const Loaded loaded = load(
      " 11\r\n 0 0\r\n10 \"T\"\r\n 5\r\n\"1 - One\"\r\n 0,\"DIR\", 0 , \"MENU\"\r\n 1 \"PW\" 99 "
      "3,2,14\r\n\"P \"\r\n\x1a");
  ASSERT_TRUE(loaded.ok);
  // The end record reads 3, 2, 14: three minutes, then the last two colours in reverse order.
  EXPECT_EQ(loaded.config.colors, (ColorScheme{11, 0, 0, 10, 14, 2}));
  EXPECT_EQ(loaded.config.lineCount, 1);
  EXPECT_EQ(loaded.config.lines[0].text, "1 - One");
  EXPECT_EQ(loaded.config.lines[0].commands.entries[0], "DIR");
  EXPECT_EQ(loaded.config.lines[0].commands.entries[1], "MENU");
  EXPECT_EQ(loaded.config.lines[0].password, "PW");
  EXPECT_EQ(loaded.config.blankMinutes, 3);
  EXPECT_EQ(loaded.config.promptText, "P ");
}

TEST(MenuDataReading, NothingAfterTheEndRecordOrTheEndByteIsRead) {
  // The line record and the unclosed quote after the end record would spoil the menu or fail if
  // they were read.
  const Loaded after =
      load(dataFile({" 1 2 3 4 \"T\"", " 99  0 2 14 \"P \"", " 5 \"X\""}) + "garbage \"");
  ASSERT_TRUE(after.ok);
  EXPECT_EQ(after.config.lineCount, 0);

  // The end byte stands before the end record here. What follows it does not count, so the reader
  // runs out of input.
  const Loaded cut = load(" 1 2 3 4 \"T\"\r\n 5 \"X\"\r\n\x1a 99  0 2 14 \"P \"\r\n");
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.failure, "Input past end");
}

// Two ways to fail: the input stops before the end record is complete, or a number such as 70000
// or 40000 lies above 32767, the highest 16-bit value. The second cut leaves the end record
// without its last number and its prompt.
TEST(MenuDataReading, FilesThatCannotBeRead) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* failure;
  };
  const std::vector<Case> cases = {
      {"cut before its end record", kSampleDataFile.substr(0, 200), "Input past end"},
      {"cut inside its end record", kSampleDataFile.substr(0, kSampleDataFile.find(" 14 \"Please")),
       "Input past end"},
      {"an empty file", "", "Input past end"},
      {"a colour out of range", dataFile({" 70000 0 0 10 \"T\"", " 99  0 2 14 \"P \""}), "Overflow"},
      {"minutes out of range", dataFile({" 1 0 0 10 \"T\"", " 99  40000 2 14 \"P \""}), "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded loaded = load(c.bytes);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.failure, c.failure);
  }
  // Nothing is put into this folder, so the failure comes from opening the file and not from its
  // contents.
  TempFolder empty;
  FileSession session(empty.path());
  MenuConfig config;
  EXPECT_EQ(session.failureOf([&] { readMenuData(session.files, config); }), "File not found");
}

TEST(MenuDataReading, HandMadeFilesKeepTheRestOfTheMenu) {
  // The command and the password stand before the first line record and so belong to no line.
  std::string bytes = " 1 2 3 4 \"T\"\r\n 0 \"stray command\"\r\n 1 \"STRAY\"\r\n";
  for (int i = 0; i < 25; ++i) {
    bytes += " " + std::to_string(i + 2) + " \"Line " + std::to_string(i) + "\"\r\n";
    // The first line gets 14 commands, C0 to C13, and each of the others gets one.
    const int commands = i == 0 ? 14 : 1;
    for (int k = 0; k < commands; ++k) bytes += " 0 \"C" + std::to_string(k) + "\"\r\n";
    bytes += " 1 \"P" + std::to_string(i) + "\"\r\n";
  }
  bytes += " 99  7 2 14 \"Prompt \"\r\n\x1a";
  const Loaded loaded = load(bytes);
  ASSERT_TRUE(loaded.ok);
  const MenuConfig& config = loaded.config;
  // The count stops at kMaxMenuLines, and reading goes on to the end record, as the minutes and
  // the prompt below show.
  EXPECT_EQ(config.lineCount, kMaxMenuLines);
  EXPECT_EQ(config.lines[0].password, "P0");
  // Had the stray command been taken into the first line, C10 would have moved one entry further.
  EXPECT_EQ(config.lines[0].commands.entries[10], "C10");
  EXPECT_EQ(config.lines[22].text, "Line 22");
  EXPECT_EQ(config.lines[22].password, "P22");
  EXPECT_EQ(config.blankMinutes, 7);
  EXPECT_EQ(config.promptText, "Prompt ");
}

// Uses the reader below readMenuData directly. It hands over the stray command "early", so leaving
// such records out is the work of the menu loading. The numbers come in file order without the
// leading 0, 1 or 99, and a line record has its row as its only number.
TEST(MenuDataRecords, HandedOverInFileOrderUpToTheEndRecord) {
  TempFolder folder;
  folder.put("talvero.dat", dataFile({" 1 2 3 4 \"T\"", " 0 \"early\"", "-5 \"L\"", " 0 \"C\"",
                                   " 1 \"PW\"", " 99  7 2 14 \"P \"", " 6 \"after\""}));
  FileSession session(folder.path());
  MenuDataReader reader(session.files);
  ASSERT_TRUE(reader.open());
  using K = MenuRecordKind;
  struct Expected {
    K kind;
    std::vector<std::int16_t> numbers;
    std::string text;
  };
  const std::vector<Expected> expected = {
      {K::title, {1, 2, 3, 4}, "T"}, {K::command, {}, "early"}, {K::line, {-5}, "L"},
      {K::command, {}, "C"},         {K::password, {}, "PW"},   {K::end, {7, 2, 14}, "P "},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.text);
    const std::optional<MenuDataRecord> record = reader.next();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->kind, e.kind);
    EXPECT_EQ(record->numbers, e.numbers);
    EXPECT_EQ(record->text, e.text);
  }
  EXPECT_FALSE(reader.next().has_value());
  // Reaching the end record is a normal end and does not count as a failure.
  EXPECT_EQ(session.files.failureCount(), 0);
}

// The line record has its row but no text. The first attempt to read it fails once; the next call
// returns nothing without trying again, so the count of resumed failures stays at 1.
TEST(MenuDataRecords, ARecordCutShortIsNotHandedOverAndNothingIsReadAfterIt) {
  TempFolder folder;
  folder.put("talvero.dat", " 1 2 3 4 \"T\"\r\n 5\r\n\x1a");
  FileSession session(folder.path());
  session.resumeAfterFailures();
  MenuDataReader reader(session.files);
  ASSERT_TRUE(reader.open());
  ASSERT_TRUE(reader.next().has_value());
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_EQ(session.resumed, 1);
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_EQ(session.resumed, 1);
}

// Moves a disk-full error through eight positions of the save. Wherever it strikes, the file must
// hold either all of the old bytes or all of the new ones, never a mixture. A round in which no
// failure is reported has to count as saved.
TEST(MenuDataWriting, AFailedSaveLeavesTheOldFileWhole) {
  const std::string old = dataFile({" 1 2 3 4 \"OLD\"", " 99  0 2 14 \"P \""});
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    TempFolder folder;
    folder.put("TALVERO.DAT", old);
    FileSession session(folder.path());
    session.resumeAfterFailures();
    session.files.injectFault(k, ENOSPC);
    const bool saved = writeMenuData(session.files, sampleMenu());
    EXPECT_EQ(saved, session.resumed == 0);
    EXPECT_EQ(folder.get("TALVERO.DAT"), saved ? kSampleDataFile : old);
  }
}

}  // namespace
}  // namespace talvero
