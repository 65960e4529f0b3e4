#include "shell/language/arguments.h"

#include <gtest/gtest.h>

#include "shell/language/dos_messages.h"

namespace talvero::shell {
namespace {

TEST(ReadArguments, WordsAndSwitchesAtDosSeparators) {
  struct Case {
    std::string text;
    std::string known;
    std::vector<std::string> words;
    std::string switches;
    std::string bad;
  };
  const Case cases[] = {
      {"", "", {}, "", ""},
      {" a b\tc", "", {"a", "b", "c"}, "", ""},
      {"a,b;c=d", "", {"a", "b", "c", "d"}, "", ""},        // every separator of DOS
      {",;= \t", "", {}, "", ""},
      {"A.TXT=B.TXT", "", {"A.TXT", "B.TXT"}, "", ""},      // COPY A=B is COPY A B
      {"/w /p", "WPB", {}, "WP", ""},
      {"SUB/W", "WPB", {"SUB"}, "W", ""},                   // a switch right after a word
      {"\\SUB/b/W", "WPB", {"\\SUB"}, "BW", ""},
      {"/X /Y a", "WPB", {"a"}, "", "/X"},                  // the first unknown switch, as typed
      {"/w /x", "WPB", {}, "W", "/x"},
      {"a /", "WPB", {"a"}, "", "/"},                       // a "/" with no letter
      {"A+B C", "", {"A+B", "C"}, "", ""},                  // words joined by "+"
      {"A + B  +C D", "", {"A+B+C", "D"}, "", ""},
      {"A+ B", "", {"A+B"}, "", ""},
      {"+A B", "", {"A", "B"}, "", ""},
      {"A+", "", {"A"}, "", ""},
      {"A+B/B C", "AB", {"A+B", "C"}, "B", ""},
  };
  for (const auto& c : cases) {
    const Arguments got = readArguments(c.text, c.known);
    EXPECT_EQ(got.words, c.words) << c.text;
    EXPECT_EQ(got.switches, c.switches) << c.text;
    EXPECT_EQ(got.badSwitch, c.bad) << c.text;
  }
  EXPECT_TRUE(readArguments("/B", "AB").has('B'));
  EXPECT_FALSE(readArguments("/B", "AB").has('A'));
}

// A switch declared with a value takes the text after its letter; "/-X" turns X off; each switch
// knows how many words came before it (COPY's /A and /B act from where they stand).
TEST(ReadArguments, SwitchValuesOffSwitchesAndPlaces) {
  const Arguments choice = readArguments("/C:ABQ /N /T:N,5 Pick one", "C:NST:");
  EXPECT_EQ(choice.words, (std::vector<std::string>{"Pick", "one"}));
  EXPECT_EQ(choice.switches, "CNT");
  ASSERT_EQ(choice.given.size(), 3u);
  EXPECT_EQ(choice.given[0].value, "ABQ");
  EXPECT_EQ(choice.given[2].value, "N,5");
  EXPECT_EQ(readArguments("/CYN", "C:").given.at(0).value, "YN");
  const Arguments dir = readArguments("SUB /O-N /A:D /S", "O:A:S");
  EXPECT_EQ(dir.last('O')->value, "-N");
  EXPECT_EQ(dir.last('A')->value, "D");
  EXPECT_EQ(dir.last('S')->value, "");
  EXPECT_EQ(readArguments("/+3", "+:").last('+')->value, "3");
  const Arguments copy = readArguments("A.TXT /A B.TXT /-Y /B /y", "ABY");
  EXPECT_EQ(copy.words, (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(copy.switches, "ABY");
  EXPECT_EQ(copy.given.at(0).wordsBefore, 1u);
  EXPECT_TRUE(copy.given.at(1).off);
  EXPECT_EQ(copy.given.at(2).wordsBefore, 2u);
  EXPECT_FALSE(copy.last('Y')->off);
  EXPECT_TRUE(readArguments("/-Y", "ABY").last('Y')->off);
  EXPECT_FALSE(readArguments("/-Y", "ABY").has('Y'));
  EXPECT_EQ(readArguments("/-X a", "ABY").badSwitch, "/-X");
  EXPECT_EQ(readArguments("a /-", "ABY").badSwitch, "/-");
  EXPECT_EQ(readArguments("/:", "C:").badSwitch, "/:");
  EXPECT_EQ(readArguments("/W", "C:W").last('C'), nullptr);
}

// Every argument in its order, for a command whose arguments mean something by it; a quoted text
// (where the command asks for it) is one word with its separators.
TEST(ReadArguments, TokensInOrderAndQuotedTexts) {
  struct Case {
    std::string text;
    Quotes quotes;
    std::string tokens;  // kind letter and text of each: w word, q quoted, s switch, b bad, u unclosed
  };
  const Case cases[] = {
      {"/c \"x, y\" A.TXT /z", Quotes::text, "s(C)q(x, y)w(A.TXT)b(/z)"},
      {"\"say \"\"hi\"\"\"", Quotes::text, "q(say \"hi\")"},
      {"\"\"", Quotes::text, "q()"},
      {"\"open A /C", Quotes::text, "u(open A /C)"},
      {"\"a b\"", Quotes::none, "w(\"a)w(b\")"},
      {"A /C + B", Quotes::none, "w(A+B)s(C)"},
      {"\"q\" + B", Quotes::text, "q(q)w(B)"},
      {"/-C", Quotes::none, "s(C-)"},
  };
  for (const Case& c : cases) {
    std::string got;
    for (const ArgumentToken& token : readArguments(c.text, "C", c.quotes).tokens) {
      got += "wqsbu"[token.kind];
      got += "(" + token.text + (token.off ? "-" : "") + ")";
    }
    EXPECT_EQ(got, c.tokens) << c.text;
  }
  EXPECT_EQ(readArguments("/c \"x, y\" A", "C", Quotes::text).words,
            (std::vector<std::string>{"x, y", "A"}));
}

// Each argument knows where it stands in the text, for a command that keeps some as typed.
TEST(ReadArguments, EachTokenKnowsWhereItStands) {
  const std::pair<std::string, std::string> cases[] = {
      {" /C:A,B  Go, on\t= now", "[/C:A,B][Go][on][now]"},   // a value with its colon and comma
      {"/N/x/-S;A + B+C,D", "[/N][/x][/-S][A + B+C][D]"},    // joined words from first to last
      {"\"a /C\"=\"b\"\"c\" x", "[\"a /C\"][\"b\"\"c\"][x]"},  // quoted texts with their quotes
      {"A \"open, /C", "[A][\"open, /C]"},                    // an unclosed quote to the end
      {"/C", "[/C]"},
      {"/", "[/]"},
  };
  for (const auto& [text, spans] : cases) {
    std::string got;
    for (const ArgumentToken& token : readArguments(text, "C:NS", Quotes::text).tokens) {
      got += "[" + text.substr(token.at, token.end - token.at) + "]";
    }
    EXPECT_EQ(got, spans) << text;
  }
}

TEST(ReadArguments, JoinedPiecesLeaveOutEmptyOnes) {
  EXPECT_EQ(joinedPieces("A+B+C"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(joinedPieces("A++B+"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(joinedPieces("A"), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(joinedPieces("").empty());
}

TEST(DosMessages, ANameTakesThePlaceOfItsMarkAndLineModeHasLfEnds) {
  using namespace dos_message;
  EXPECT_EQ(withName(kInvalidSwitch, "/X"), "Invalid switch - /X\r\n");
  EXPECT_EQ(withName(kFileNotFoundNamed, "%1%1"), "File not found - %1%1\r\n");
  EXPECT_EQ(withName(kFileNotFound, "X"), "File not found\r\n");
  EXPECT_EQ(forLineMode(kBadCommand), "Bad command or file name\n");
  EXPECT_EQ(forLineMode(kCannotRemoveFolder), "Invalid path, not directory,\nor directory not empty\n");
  EXPECT_EQ(forLineMode("a\rb\r"), "a\rb\r");
}

}  // namespace
}  // namespace talvero::shell
