// What the terminal tells of itself: its cursor shape and key modes put back as told (a mode told
// is set back, not restored), direct
// colour only by its own word; anything else among the answers changes nothing.
#include "console/tty/found_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvero::tty {
namespace {

using Kind = TerminalReport::Kind;

// Untold: each mode reset and put back as saved.
const std::string kUntold = "\x1b[?1036l\x1b[?1036r\x1b[?1039l\x1b[?1039r";

TEST(FoundState, TakesWhatTheTerminalTellsOfItself) {
  const struct {
    const char* name;
    std::vector<TerminalReport> reports;
    std::string cursorShape;
    std::string keyModesBack;
    bool direct;
    bool named;
  } cases[] = {
      {"nothing told", {}, "", kUntold, false, false},
      {"xterm", {{Kind::dcs, "1$r2 q"}, {Kind::mode, "1036;2"}, {Kind::mode, "1039;2"}, {Kind::dcs, "1$r0;38:2::1:2:3m"}},
       "\x1b[2 q", "\x1b[?1036l\x1b[?1039l", true, false},
      {"VTE", {{Kind::dcs, "1$r0 q"}, {Kind::mode, "1036;1"}, {Kind::mode, "1039;4"}, {Kind::dcs, "0$r"}},
       "\x1b[0 q", "\x1b[?1036h", false, false},
      {"kitty", {{Kind::dcs, "1$r1 q"}, {Kind::mode, "1036;0"}, {Kind::dcs, "0+r524742"}, {Kind::dcs, "1$r38:2:1:2:3m"}},
       "\x1b[1 q", "\x1b[?1039l\x1b[?1039r", true, false},
      {"capability RGB", {{Kind::dcs, "1+r524742"}}, "", kUntold, true, false},
      {"capability Tc with a value", {{Kind::dcs, "1+r5463=31"}}, "", kUntold, true, false},
      {"another capability", {{Kind::dcs, "1+r52474"}}, "", kUntold, false, false},
      {"konsole by name", {{Kind::dcs, ">|Konsole 22.12.3"}}, "", kUntold, false, true},
      {"another name", {{Kind::dcs, ">|XTerm(379)"}}, "", kUntold, false, false},
      {"a colour without direct colour", {{Kind::dcs, "1$r0;38;5;16m"}}, "", kUntold, false, false},
      {"no such setting", {{Kind::dcs, "0$r"}}, "", kUntold, false, false},
      {"shapes that are no number", {{Kind::dcs, "1$r2;1 q"}, {Kind::dcs, "1$r\x1b q"}, {Kind::dcs, "1$r123 q"}},
       "", kUntold, false, false},
      {"other modes and broken answers", {{Kind::mode, "25;1"}, {Kind::mode, "1036"}, {Kind::mode, "1036;12"}},
       "", kUntold, false, false},
      {"other reports", {{Kind::osc, "4;1;rgb:cd/00/00"}, {Kind::deviceAttributes, "62;"}}, "", kUntold, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FoundState found;
    for (const TerminalReport& r : c.reports) found.take(r);
    EXPECT_EQ(found.cursorShape(), c.cursorShape);
    EXPECT_EQ(found.keyModesBack(), c.keyModesBack);
    EXPECT_EQ(found.directColour(), c.direct);
    EXPECT_EQ(found.namedDirectColour(), c.named);
  }
}

// Only what the program changes is asked about, and the test colour is reset at once.
TEST(FoundState, AsksOnlyWhatTheProgramChanges) {
  EXPECT_EQ(FoundState::questions(false, false, false), "");
  EXPECT_EQ(FoundState::questions(true, false, false), "\x1bP$q q\x1b\\");
  EXPECT_EQ(FoundState::questions(false, true, false), "\x1b[?1036$p\x1b[?1039$p");
  const std::string colours = FoundState::questions(false, false, true);
  EXPECT_EQ(colours.find("\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"), 0u);
  EXPECT_NE(colours.find("\x1bP+q524742\x1b\\"), std::string::npos);
  EXPECT_NE(colours.find("\x1b[>q"), std::string::npos);
}

// A note to the shell holds nothing but colours, a cursor shape and the key modes: anything else
// (a screen cleared, a title, a sequence cut off) makes it no note.
TEST(FoundState, ANoteHoldsOnlyTheTerminalsOwnState) {
  const struct {
    std::string bytes;
    bool note;
  } cases[] = {
      {"", true},
      {"\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b]4;15;rgb:ff/ff/ff\a\x1b[2 q\x1b[?1036l\x1b[?1039r", true},
      {"\x1b[0 q\x1b[?1036h", true},
      {"\x1b[2J", false},
      {"\x1b]4;3;rgb:cd/cd/00\x1b\\\x1b]2;title\a", false},
      {"\x1b]4;3;rgb:cd/cd", false},
      {"\x1b]4;3;rgb:cdcdc/cd/00\a", false},
      {"\x1b]4;3;?\a", false},
      {"\x1b[12 q", false},
      {"\x1b[?25l", false},
      {"\x1b[?1036s", false},
      {"plain text", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(isTerminalNote(c.bytes), c.note);
  }
}

}  // namespace
}  // namespace talvero::tty
