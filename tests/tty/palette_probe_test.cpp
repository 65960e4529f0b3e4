// What the terminal's answers about its palette make of it: settable only when all 16 colours
// came before the device attributes, and then put back exactly as they were told.
#include "console/tty/palette_probe.h"

#include <gtest/gtest.h>

#include <string>

namespace talvero::tty {
namespace {

using Kind = TerminalReport::Kind;

TerminalReport colour(int i, const std::string& spec) { return {Kind::osc, "4;" + std::to_string(i) + ";" + spec}; }
const TerminalReport kAttributes{Kind::deviceAttributes, "62"};

TEST(PaletteProbe, SettableOnlyWithAllSixteenColoursBeforeTheAttributes) {
  PaletteProbe all;
  std::string restore;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(all.take(colour(i, "rgb:cd/00/0" + std::to_string(i % 10))), PaletteProbe::Outcome::waiting);
    restore += "\x1b]4;" + std::to_string(i) + ";rgb:cd/00/0" + std::to_string(i % 10) + "\x1b\\";
  }
  EXPECT_EQ(all.take(kAttributes), PaletteProbe::Outcome::settable);
  EXPECT_EQ(all.restoreBytes(), restore);
  // What comes after the attributes changes nothing.
  EXPECT_EQ(all.take(colour(3, "rgb:ff/ff/ff")), PaletteProbe::Outcome::settable);
  EXPECT_EQ(all.restoreBytes(), restore);

  // A colour missing, or told in a form that could not be sent back as it is.
  const std::string bad[] = {"", "rgb:cd/cd", "rgb:cdcdc/00/00", "rgb:cd/00/00;\x1b[2J", "#cdcd00", "rgb:cd/0g/00"};
  for (const std::string& spec : bad) {
    SCOPED_TRACE(spec);
    PaletteProbe p;
    for (int i = 0; i < 16; ++i) p.take(colour(i, i == 3 ? spec : "rgb:0000/cdcd/cdcd"));
    EXPECT_EQ(p.take(kAttributes), PaletteProbe::Outcome::unanswered);
    EXPECT_EQ(p.restoreBytes(), "");
  }
  PaletteProbe none;
  EXPECT_EQ(none.take(kAttributes), PaletteProbe::Outcome::unanswered);
}

TEST(PaletteProbe, TheTerminalsColoursShowThePcsByTheirIndex) {
  const std::string bytes = PaletteProbe::pcPaletteBytes();
  // The terminal's 3 (its yellow) shows the PC's brown, its 6 the PC's cyan, its 11 light yellow.
  EXPECT_NE(bytes.find("\x1b]4;3;rgb:aa/55/00\x1b\\"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b]4;6;rgb:00/aa/aa\x1b\\"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b]4;11;rgb:ff/ff/55\x1b\\"), std::string::npos);
  EXPECT_EQ(PaletteProbe::questions().substr(0, 16), "\x1b]4;0;?\a\x1b]4;1;?\a");
  EXPECT_EQ(PaletteProbe::questions().substr(PaletteProbe::questions().size() - 3), "\x1b[c");
}

// After the set the same questions are asked again: the set is taken only when every colour is
// told as the PC's (in any number of hex digits, within one step); a terminal that ignores the
// set and tells its own colours, or tells fewer, refuses it. The colours as found still go back.
TEST(PaletteProbe, TheSetIsTrustedOnlyWhenTheTerminalTellsItBack) {
  auto asked = [] {
    PaletteProbe p;
    for (int i = 0; i < 16; ++i) p.take(colour(i, "rgb:0000/cdcd/0000"));
    p.take(kAttributes);
    p.check();
    return p;
  };
  // The PC's colour behind each of the terminal's 16, as the set gives it.
  const char* pc[16] = {"00/00/00", "aa/00/00", "00/aa/00", "aa/55/00", "00/00/aa", "aa/00/aa",
                        "00/aa/aa", "aa/aa/aa", "55/55/55", "ff/55/55", "55/ff/55", "ff/ff/55",
                        "55/55/ff", "ff/55/ff", "55/ff/ff", "ff/ff/ff"};
  auto wide = [](std::string s) {  // "aa/55/00" as "aaaa/5555/0000"
    return s.substr(0, 2) + s.substr(0, 2) + "/" + s.substr(3, 2) + s.substr(3, 2) + "/" + s.substr(6, 2) + s.substr(6, 2);
  };
  const struct {
    const char* name;
    int changed;  // the colour told otherwise (-1: none), and how
    std::string as;
    PaletteProbe::Outcome outcome;
  } cases[] = {
      {"all told as set", -1, "", PaletteProbe::Outcome::taken},
      {"one step off", 3, "rgb:ab/55/00", PaletteProbe::Outcome::taken},
      {"one digit a field", 0, "rgb:0/0/0", PaletteProbe::Outcome::taken},
      {"brown told as konsole's own", 3, "rgb:f6f6/7474/0000", PaletteProbe::Outcome::refused},
      {"two steps off", 15, "rgb:fd/ff/ff", PaletteProbe::Outcome::refused},
      {"one not told", 7, "", PaletteProbe::Outcome::refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaletteProbe p = asked();
    EXPECT_EQ(p.outcome(), PaletteProbe::Outcome::checking);
    for (int i = 0; i < 16; ++i) {
      if (i != c.changed) p.take(colour(i, "rgb:" + wide(pc[i])));
      else if (!c.as.empty()) p.take(colour(i, c.as));
    }
    EXPECT_EQ(p.take(kAttributes), c.outcome);
    EXPECT_NE(p.restoreBytes().find("\x1b]4;3;rgb:0000/cdcd/0000\x1b\\"), std::string::npos);
  }
}

// Through GNU screen: each sequence in a DCS string of its own, which screen passes on to its
// terminal; an OSC string ended by BEL inside, whatever ended it before.
TEST(PaletteProbe, SequencesPassThroughScreenEachInItsOwnString) {
  EXPECT_EQ(PaletteProbe::throughScreen("\x1b]4;3;?\a\x1b]4;3;rgb:aa/55/00\x1b\\\x1b[c"),
            "\x1bP\x1b]4;3;?\a\x1b\\\x1bP\x1b]4;3;rgb:aa/55/00\a\x1b\\\x1bP\x1b[c\x1b\\");
  EXPECT_EQ(PaletteProbe::throughScreen(""), "");
  // Every question and every set goes through whole.
  const std::string all = PaletteProbe::throughScreen(PaletteProbe::questions() + PaletteProbe::pcPaletteBytes());
  std::size_t strings = 0;
  for (std::size_t at = 0; (at = all.find("\x1bP", at)) != std::string::npos; ++at) ++strings;
  EXPECT_EQ(strings, 16u + 1u + 16u);
}

}  // namespace
}  // namespace talvero::tty
