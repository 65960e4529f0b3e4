#include "window/vterm_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/tty/renderer.h"

namespace talvero::window {
namespace {

std::string rowText(VtermView& view, int row, int columns) {
  std::string s;
  for (int c = 0; c < columns; ++c) s += static_cast<char>(view.screen().at(row, c).code);
  return s;
}

// What the programs' renderer sends comes back as the cells it drew: every code of the code
// page, every colour (whichever way the renderer asks for them), blinking, the cursor.
class VtermViewOfRenderer : public ::testing::TestWithParam<tty::ColourMode> {};

TEST_P(VtermViewOfRenderer, ShowsTheRenderersFramesCellForCell) {
  ScreenImage image;
  for (int code = 0; code < 256; ++code) {
    Cell& cell = image.cells[static_cast<std::size_t>(code * 7)];
    cell.character = static_cast<std::uint8_t>(code);
    cell.attribute = static_cast<std::uint8_t>((code * 37 + 3) & 0xFF);
  }
  image.cursorVisible = true;
  image.cursorRow = 10;
  image.cursorColumn = 20;
  tty::RenderCaps caps;
  caps.backgroundColorErase = true;
  caps.cursorShape = true;
  caps.colours = GetParam();
  tty::Renderer renderer(caps);
  std::string bytes = renderer.startBytes();
  renderer.render(image, bytes);

  VtermView view;
  view.feed(bytes);
  const TextScreen& shown = view.screen();
  for (std::size_t i = 0; i < image.cells.size(); ++i) {
    const Cell& want = image.cells[i];
    const TextCell& got = shown.cells[i];
    const bool blank = want.character == 0 || want.character == 32 || want.character == 255;
    EXPECT_EQ(got.code, blank ? 32 : want.character) << "cell " << i;
    EXPECT_EQ(got.background, (want.attribute >> 4) & 7) << "cell " << i;
    if (!blank) {
      EXPECT_EQ(got.foreground, want.attribute & 15) << "cell " << i;
      EXPECT_EQ(got.blink, (want.attribute & 0x80) != 0) << "cell " << i;
    }
  }
  EXPECT_TRUE(shown.cursorVisible);
  EXPECT_EQ(shown.cursorRow, 9);
  EXPECT_EQ(shown.cursorColumn, 19);

  image.cursorVisible = false;
  std::string more;
  renderer.render(image, more);
  view.feed(more);
  EXPECT_FALSE(view.screen().cursorVisible);
}

INSTANTIATE_TEST_SUITE_P(ColourModes, VtermViewOfRenderer,
                         ::testing::Values(tty::ColourMode::ansi16, tty::ColourMode::palette256,
                                           tty::ColourMode::direct),
                         [](const auto& mode) -> std::string {
                           switch (mode.param) {
                             case tty::ColourMode::ansi16: return "Ansi16";
                             case tty::ColourMode::palette256: return "Palette256";
                             case tty::ColourMode::direct: return "Direct";
                           }
                           return "Unknown";
                         });

// The border sequence sets the border and leaves no trace in the cells, however the bytes are
// split; a colour outside 0-15 or any other text in it changes nothing.
TEST(VtermView, TakesTheBorderColourFromItsOwnSequence) {
  const struct {
    std::string bytes;
    int border;
  } cases[] = {
      {"AB" + borderSequence(12) + "CD", 12},
      {"AB\x1b]7701;3\x1b\\CD", 3},
      {"AB" + borderSequence(4) + borderSequence(0) + "CD", 0},
      {"AB\x1b]7701;16\aCD", 5},
      {"AB\x1b]7701;x\aCD", 5},
      {"AB\x1b]7701;\aCD", 5},
      {"AB\x1b]7701;123\aCD", 5},
      {"AB\x1b]7702;1\aCD", 5},
      {"AB\x1b]2;a title\aCD", 5},
      {"A\x1b[1mB\x1b]7701;7\aC\x1b[0mD", 7},
  };
  for (const auto& c : cases) {
    auto check = [&](const std::vector<std::string>& pieces, const std::string& how) {
      VtermView view;
      view.feed(borderSequence(5));
      for (const std::string& p : pieces) view.feed(p);
      EXPECT_EQ(view.screen().border, c.border) << c.bytes << how;
      EXPECT_EQ(rowText(view, 0, 5), "ABCD ") << c.bytes << how;
    };
    check({c.bytes}, " whole");
    for (std::size_t at = 1; at < c.bytes.size(); ++at) {
      check({c.bytes.substr(0, at), c.bytes.substr(at)}, " split at " + std::to_string(at));
    }
    std::vector<std::string> bytes;
    for (char ch : c.bytes) bytes.emplace_back(1, ch);
    check(bytes, " byte by byte");
  }
}

TEST(VtermView, CountsBeeps) {
  VtermView view;
  view.feed("\a\aX");
  view.feed("\a");
  EXPECT_EQ(view.takeBeeps(), 3);
  EXPECT_EQ(view.takeBeeps(), 0);
  EXPECT_EQ(rowText(view, 0, 2), "X ");
}

TEST(VtermView, AnswersTheChildsQueries) {
  VtermView view;
  std::string replies;
  view.onReply([&](std::string_view b) { replies += b; });
  view.feed("\x1b[3;7H\x1b[6n");
  EXPECT_EQ(replies, "\x1b[3;7R");
}

// Colours given otherwise than by the 16 numbers show as the nearest of the PC's.
TEST(VtermView, OtherColoursTakeTheNearestPcColour) {
  VtermView view;
  view.feed("\x1b[38;2;170;85;0;48;2;0;0;160mX\x1b[0mY\x1b[7mZ"
            "\x1b[0;38;5;196;48;5;231mR\x1b[38;5;28;48;5;240mG");
  const TextScreen& s = view.screen();
  EXPECT_EQ(s.at(0, 3).foreground, 4);  // ff0000: nearer the PC's dark red than its light red
  EXPECT_EQ(s.at(0, 3).background, 15);
  EXPECT_EQ(s.at(0, 4).foreground, 2);  // 008700
  EXPECT_EQ(s.at(0, 4).background, 8);  // 585858
  EXPECT_EQ(s.at(0, 0).foreground, 6);
  EXPECT_EQ(s.at(0, 0).background, 1);
  EXPECT_EQ(s.at(0, 1).foreground, 7);
  EXPECT_EQ(s.at(0, 1).background, 0);
  EXPECT_EQ(s.at(0, 2).foreground, 0);  // reverse video
  EXPECT_EQ(s.at(0, 2).background, 7);
}

// The cells kept here follow the state: a screen scrolled by many lines shows the last ones, an
// erase fills with the pen's background, the alternate screen comes and goes with the main one
// as it was, and what the library would move or erase outside the screen is left alone.
TEST(VtermView, ScrollsErasesAndSwitchesScreens) {
  VtermView view;
  for (int line = 0; line < 40; ++line) view.feed("line " + std::to_string(line) + "\r\n");
  EXPECT_EQ(rowText(view, 0, 8), "line 16 ");
  EXPECT_EQ(rowText(view, 23, 8), "line 39 ");
  EXPECT_EQ(rowText(view, 24, 8), "        ");

  view.feed("\x1b[?1049h\x1b[44m\x1b[2J\x1b[HALT");
  EXPECT_EQ(rowText(view, 0, 4), "ALT ");
  EXPECT_EQ(view.screen().at(12, 40).background, 1);
  EXPECT_EQ(view.screen().at(12, 40).code, 32);
  view.feed("\x1b[0m\x1b[?1049l");
  EXPECT_EQ(rowText(view, 0, 8), "line 16 ");
  EXPECT_EQ(view.screen().at(12, 40).background, 0);

  // Edits of lines and characters at the screen's edges, in a scrolling region and without.
  view.feed("\x1b[1;1H\x1b[2@\x1b[5P\x1b[3L\x1b[2M\x1b[10;20r\x1b[5S\x1b[5T\x1b[r");
  EXPECT_GE(view.screen().cursorRow, 0);
}

}  // namespace
}  // namespace talvero::window

namespace talvero::window {
namespace {

// Whatever the child sends, in whatever pieces: the view stays a screen of valid cells, the
// border a colour, the cursor on the screen.
// What a program can print that once crashed the window or hung it: a long output in one go
// (TYPE of a large file), a sequence with 17 parameters, a repeat with nothing to repeat, a C1
// control in UTF-8. Each leaves a working screen that shows what follows.
TEST(VtermView, SurvivesWhatOnceCrashedOrHungIt) {
  {
    std::string lines;
    for (int i = 1; i <= 1000000; ++i) lines += std::to_string(i) + "\r\n";
    VtermView view;
    view.feed(lines);
    EXPECT_EQ(rowText(view, 23, 8), "1000000 ");
  }
  const std::string seventeen = "\x1b[;;;;;;;;;;;;;;;;m";
  const struct {
    const char* name;
    std::string bytes;
  } hostile[] = {
      {"17 parameters", seventeen},
      {"17 parameters, many times", [&] {
         std::string s;
         for (int i = 0; i < 200; ++i) s += seventeen + "x";
         return s;
       }()},
      {"a repeat with nothing to repeat", "\x1b[1b"},
      {"a repeat after a reset", "a\x1b" "c\x1b[5b"},
      // Seven bytes from a host command: insert mode, U+0080 in UTF-8 and a character, with the
      // cursor in column 0.
      {"a C1 character in insert mode", "\x1b[4h\xc2\x80" "A"},
      {"a C1 character at the end of a line", std::string(80, 'x') + "\xc2\x9b" "2J"},
  };
  for (const auto& h : hostile) {
    SCOPED_TRACE(h.name);
    VtermView view;
    view.feed(h.bytes);
    view.feed("\x1b[H\x1b[2JOK\x1b[3b");
    EXPECT_EQ(rowText(view, 0, 6), "OKKKK ");
  }
}

// The library's decoder would join a lead byte with a continuation byte that comes two writes
// later (here into U+0081, which takes the cursor back over the "!"): the view hands it only
// whole characters, and what is not one shows as a bad character.
TEST(VtermView, ACharacterIsNeverMadeOfBytesFarApart) {
  VtermView view;
  for (const char* piece : {"\xc2", "!", "\x81", "A"}) view.feed(piece);
  EXPECT_EQ(rowText(view, 0, 5), "?!?A ");
  EXPECT_EQ(view.screen().cursorColumn, 4);
}

TEST(VtermView, AnyBytesLeaveAWellFormedScreen) {
  const std::string pieces[] = {"\x1b", "]", "7701;", "12", "\a", "\x1b\\", "[", "5;93m", "\x18",
                                "\xe2\x95\x94", "\xc3", "A", "\r\n", "\x1b[2J", "9999;9999H",
                                "\x1b]2;", std::string(300, 'x'), "\x1b[?25l", "\x1b[?25h", "\a"};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 200; ++round) {
    VtermView view;
    for (int i = 0; i < 60; ++i) {
      if (next() % 4 == 0) {
        std::string noise;
        for (std::uint32_t n = next() % 16; n > 0; --n) noise += static_cast<char>(next() & 0xFF);
        view.feed(noise);
      } else {
        view.feed(pieces[next() % std::size(pieces)]);
      }
    }
    const TextScreen& s = view.screen();
    ASSERT_GE(s.border, 0);
    ASSERT_LE(s.border, 15);
    ASSERT_GE(s.cursorRow, 0);
    ASSERT_LT(s.cursorRow, kTextRows);
    ASSERT_GE(s.cursorColumn, 0);
    ASSERT_LT(s.cursorColumn, kTextColumns);
    for (const TextCell& c : s.cells) {
      ASSERT_LE(c.foreground, 15);
      ASSERT_LE(c.background, 15);
    }
    view.takeBeeps();
  }
}

}  // namespace
}  // namespace talvero::window
