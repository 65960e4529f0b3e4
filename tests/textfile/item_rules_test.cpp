// The item rules: how numbers and texts come back from the bytes of a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_session.h"

namespace talvero {
namespace {

using namespace std::string_literals;
using testing::FileSession;
using testing::TempFolder;

constexpr ItemKind N = ItemKind::number;
constexpr ItemKind T = ItemKind::text;

// One file and the items it must give. The values of successive reads stand in one flat list, so
// {{T}, {T}} with two values means two calls of one item each, while {{N, N}} means one call that
// returns both.
struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::vector<ItemKind>> reads;  // one readItems call each
  std::vector<Item> values;                  // all values of all reads, in order
};

// The kind is part of the string, so the number 7 and the text "7" compare as different, and a
// failed comparison prints both in readable form.
std::string show(const Item& item) {
  if (const auto* n = std::get_if<std::int16_t>(&item)) return "number " + std::to_string(*n);
  return "text \"" + std::get<std::string>(item) + "\"";
}

TEST(ItemRules, RecordsSplitIntoNumbersAndTexts) {
  // An item is cut at 255 characters, so 300 give one of 255 and one of 45. In the quoted case the
  // second item begins in the middle of the text, without an opening quote, so the closing quote
  // counts as an ordinary character and stays at the end of the 45.
  const std::string line300(300, 'x');
  const std::vector<ReadCase> cases = {
      {"title record",
       " 11 0 0 10 \"MAIN MENU\"\r\n",
       {{N, N, N, N, T}},
       {std::int16_t{11}, std::int16_t{0}, std::int16_t{0}, std::int16_t{10}, "MAIN MENU"}},
      {"code and quoted text",
       " 5 \"1 - Telecommunications\"\r\n",
       {{N, T}},
       {std::int16_t{5}, "1 - Telecommunications"}},
      {"quoted text keeps leading blanks and commas", "\"  a, b \"\r\n", {{T}}, {"  a, b "}},
      {"unquoted text with a backslash", "CD \\LOTUS\r\n", {{T}}, {"CD \\LOTUS"}},
      {"unquoted text ends at a comma and loses its blanks",
       "  COPY A:X,B:  \r\n",
       {{T}, {T}},
       {"COPY A:X", "B:"}},
      {"comma after a quoted text", "\"a,b\" , c\r\n", {{T}, {T}}, {"a,b", "c"}},
      {"a quoted text runs across line ends", "\"a\r\nb\"\r\n", {{T}}, {"a\r\nb"}},
      {"characters after the closing quote start the next item",
       "\"abc\"def,g\r\n",
       {{T}, {T}, {T}},
       {"abc", "def", "g"}},
      {"an empty line gives an empty text", "\r\nX\r\n", {{T}, {T}}, {"", "X"}},
      {"leading tabs go, trailing tabs stay", "\t abc \t \r\n", {{T}}, {"abc \t"}},
      {"line feeds are dropped from an unquoted text", "ab\ncd\r\n", {{T}}, {"abcd"}},
      {"a return after a line feed ends nothing", "ab\n\rcd\r\nef\r\n", {{T}, {T}}, {"abcd", "ef"}},
      {"a line feed does not end a number",
       "1\n2 3\r\n",
       {{N, N}},
       {std::int16_t{12}, std::int16_t{3}}},
      {"numbers end at blanks and commas",
       "5,6 , 7\r\n8",
       {{N, N, N, N}},
       {std::int16_t{5}, std::int16_t{6}, std::int16_t{7}, std::int16_t{8}}},
      {"a number item with letters", "12abc\r\n", {{N}}, {std::int16_t{12}}},
      {"a number item without a number", "abc\r\n", {{N}}, {std::int16_t{0}}},
      {"3.5 rounds up", "3.5\r\n", {{N}}, {std::int16_t{4}}},
      {"-2.5 rounds away from zero", "-2.5\r\n", {{N}}, {std::int16_t{-3}}},
      {"a quoted text read as a number",
       "\"7\" 8\r\n",
       {{N, N}},
       {std::int16_t{0}, std::int16_t{8}}},
      {"NUL is skipped inside items",
       "1\0"
       "2 \"A\0B\"\r\n"s,
       {{N, T}},
       {std::int16_t{12}, "AB"}},
      {"a NUL still begins an item", std::string("\0", 1), {{T}}, {""}},
      {"a 300-character line is two items",
       line300 + "\r\n",
       {{T}, {T}},
       {std::string(255, 'x'), std::string(45, 'x')}},
      {"a 300-character quoted text is two items",
       "\"" + line300 + "\"\r\n",
       {{T}, {T}},
       {std::string(255, 'x'), std::string(45, 'x') + "\""}},
      {"a lone return is taken away", "1\r2\r\n", {{N, N}}, {std::int16_t{1}, std::int16_t{2}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.put("ITEMS.TXT", c.bytes);
    FileSession session(folder.path());
    std::vector<Item> values;
    // The session does not resume after failures, so a failed open or read leaves its message on
    // the screen, where failureOf finds it. An empty answer means that no such message was shown.
    const std::string failure = session.failureOf([&] {
      session.files.openForReading(1, "ITEMS.TXT");
      for (const auto& kinds : c.reads) {
        const auto read = session.files.readItems(1, kinds);
        values.insert(values.end(), read->begin(), read->end());
      }
    });
    EXPECT_EQ(failure, "");
    // The loop below indexes both lists by the same i, so a difference in length has to end the
    // test before it.
    ASSERT_EQ(values.size(), c.values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(show(values[i]), show(c.values[i]));
  }
}

struct FailCase {
  const char* what;
  std::string bytes;
  std::vector<ItemKind> kinds;
  const char* message;
};

// Each case runs twice on the same bytes: once in a session that resumes, to see what the caller
// gets, and once in a session that does not, to see the message. A read is all or nothing: in the
// case of three items the 5 is there and valid, yet the caller gets nullopt and not a shorter
// list.
TEST(ItemRules, FailedReadsHandOverNothing) {
  const std::vector<FailCase> cases = {
      {"40000 overflows", "40000\r\n", {N}, "Overflow"},
      {"-32769 overflows", "-32769\r\n", {N}, "Overflow"},
      {"the file ends after the first of three items", " 5\r\n", {N, N, T}, "Input past end"},
      {"an empty file", "", {T}, "Input past end"},
      {"only blanks before the end", "   ", {T}, "Input past end"},
      {"the end byte before the item", " \x1a 5\r\n", {N}, "Input past end"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.put("ITEMS.TXT", c.bytes);
    FileSession session(folder.path());
    session.resumeAfterFailures();
    ASSERT_TRUE(session.files.openForReading(1, "ITEMS.TXT"));
    EXPECT_EQ(session.files.readItems(1, c.kinds), std::nullopt);
    // One failed call counts as one failure, however many items it asked for. The count also shows
    // that opening the file, even the empty one, was no failure.
    EXPECT_EQ(session.resumed, 1);

    // A second session is needed because the first one has been told to resume.
    FileSession unhandled(folder.path());
    EXPECT_EQ(unhandled.failureOf([&] {
      unhandled.files.openForReading(1, "ITEMS.TXT");
      unhandled.files.readItems(1, c.kinds);
    }),
              c.message);
  }
}

TEST(ItemRules, TheFirstEndByteEndsTheFile) {
  TempFolder folder;
  // The literal is split after \x1a because a hex escape takes in all hex digits that follow:
  // written in one piece, the 7 would become part of the escape.
  folder.put("ITEMS.TXT",
             "5\r\n\x1a"
             "7\r\n\"never read\"\r\n");
  FileSession session(folder.path());
  session.resumeAfterFailures();
  ASSERT_TRUE(session.files.openForReading(1, "ITEMS.TXT"));
  // The end is seen ahead of any failing read: false while the 5 is still to come, true as soon as
  // it and its line end are taken, though more bytes follow the end byte.
  EXPECT_FALSE(session.files.atEndOfFile(1));
  const auto five = session.files.readItems(1, {N});
  ASSERT_TRUE(five);
  EXPECT_EQ(std::get<std::int16_t>((*five)[0]), 5);
  EXPECT_TRUE(session.files.atEndOfFile(1));
  EXPECT_EQ(session.files.readItems(1, {N}), std::nullopt);
  EXPECT_EQ(session.files.readWholeLine(1), std::nullopt);
  // Only readItems fails at the end of the file. readWholeLine gives nullopt there without a
  // failure, so the count stays at 1 after both calls.
  EXPECT_EQ(session.resumed, 1);
}

// The end byte is optional: when the bytes run out after a line end, atEndOfFile and a further
// read answer just as they do at an end byte.
TEST(ItemRules, FileWithoutEndByteEndsAfterItsLastLine) {
  TempFolder folder;
  folder.put("ITEMS.TXT", "LAST\r\n");
  FileSession session(folder.path());
  session.resumeAfterFailures();
  ASSERT_TRUE(session.files.openForReading(1, "ITEMS.TXT"));
  EXPECT_EQ(std::get<std::string>((*session.files.readItems(1, {T}))[0]), "LAST");
  EXPECT_TRUE(session.files.atEndOfFile(1));
  EXPECT_EQ(session.files.readItems(1, {T}), std::nullopt);
  EXPECT_EQ(session.resumed, 1);
}

// Whole lines follow other rules than items: blanks, commas and quotes stay as they are, and a
// lone line feed ends a line, where an unquoted text item would drop it. A return with a line feed
// counts as one line end, so the empty line comes out once, and "last" is a line although nothing
// ends it.
TEST(ItemRules, WholeLines) {
  TempFolder folder;
  folder.put("LINES.TXT", "  a, \"b\"  \r\n\r\nunix\nold mac\rlast");
  FileSession session(folder.path());
  ASSERT_TRUE(session.files.openForReading(1, "LINES.TXT"));
  // The session does not resume, and the loop relies on nullopt as the plain sign of the end.
  std::vector<std::string> lines;
  while (const auto line = session.files.readWholeLine(1)) lines.push_back(*line);
  EXPECT_EQ(lines, (std::vector<std::string>{"  a, \"b\"  ", "", "unix", "old mac", "last"}));
}

struct NumberCase {
  const char* text;
  // nullopt stands for overflow. A text without a number is no error and gives 0.
  std::optional<std::int16_t> value;
};

// Rounding comes before the range check, with halves going away from zero: 32767.4 becomes 32767
// and fits, 32767.5 becomes 32768 and does not, and -32768.5 becomes -32769. An exponent is
// applied before rounding too, so 25E-1 is 2.5 and gives 3, while 2.5E-1 is 0.25 and gives 0.
// Blanks between digits are skipped, so "1 5" is 15, and reading stops at the first character that
// cannot continue the number, so "1.2.3" is 1.2 and gives 1.
TEST(NumberRule, TextsGiveRoundedSixteenBitNumbersOrOverflow) {
  const std::vector<NumberCase> cases = {
      {"", 0},
      {"+", 0},
      {"-", 0},
      {"abc", 0},
      {"12abc", 12},
      {"7 ", 7},
      {"1x", 1},
      {"1 5", 15},
      {" - 1 2 ", -12},
      {"\t\n5", 5},
      {"00012", 12},
      {"3.5", 4},
      {"-2.5", -3},
      {"0.5", 1},
      {"0.49", 0},
      {"-0.5", -1},
      {"-0.4", 0},
      {".5", 1},
      {"1.2.3", 1},
      {"32767", 32767},
      {"32767.4", 32767},
      {"32767.5", std::nullopt},
      {"-32768", -32768},
      {"-32768.5", std::nullopt},
      {"-32769", std::nullopt},
      {"40000", std::nullopt},
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D2", 100},
      {"1d+2", 100},
      {"25E-1", 3},
      {"2.5E-1", 0},
      {"5E-1", 1},
      {"1E", 1},
      {"1E+", 1},
      {"1E5", std::nullopt},
      {"9E9", std::nullopt},
      {"1E-400", 0},
      {"1E400", std::nullopt},
      {"0.000000000000000000000000000000000000000000000000000000000001E60", 1},
      {"&H1F", 31},
      {"&h7fff", 32767},
      {"&H8000", std::nullopt},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&8", 0},
      {"&", 0},
      {"&HG", 0},
      {"-&H10", -16},
      {"&H1G2", 1},
  };
  // After & the digits are octal unless an H follows: &17 is 1 * 8 + 7 = 15, and &8 has no octal
  // digit and gives 0. &H8000 is 32768 and overflows; it does not wrap round to -32768.
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The rule is called directly, without a file or a session, so texts that the item splitting
    // would cut at a blank reach it whole.
    EXPECT_EQ(readNumberRule(c.text), c.value);
  }
}

}  // namespace
}  // namespace talvero
