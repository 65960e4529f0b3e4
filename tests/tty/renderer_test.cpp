// The renderer's bytes: only what changed, the fewest bytes for it, nothing at all when nothing
// changed, and the message instead of the screen on a terminal too small.
#include "console/tty/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace talvero::tty {
namespace {

ScreenImage menuLikeScreen() {
  ScreenImage image;
  for (auto& c : image.cells) c = Cell{32, 0x17};
  for (int c = 1; c <= kColumns; ++c) {
    image.at(1, c) = Cell{205, 0x1E};
    image.at(24, c) = Cell{205, 0x1E};
  }
  const std::string title = "M A I N   M E N U";
  for (std::size_t i = 0; i < title.size(); ++i) image.at(2, 32 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(title[i]), 0x1F};
  return image;
}

std::string render(Renderer& r, const ScreenImage& image) {
  std::string out;
  r.render(image, out);
  return out;
}

TEST(Renderer, NothingChangedWritesNothing) {
  Renderer r(RenderCaps{});
  r.setSize(80, 25);
  const ScreenImage image = menuLikeScreen();
  EXPECT_FALSE(render(r, image).empty());
  EXPECT_EQ(render(r, image), "");
  // A blank's foreground and blink cannot be seen: changing them is no change.
  ScreenImage same = image;
  same.at(10, 10).attribute = 0x9C;
  same.at(10, 10).attribute = static_cast<std::uint8_t>((same.at(10, 10).attribute & 0x8F) | 0x10);
  EXPECT_EQ(render(r, same), "");
}

TEST(Renderer, TypedCharacterAtTheCursorIsJustTheCharacter) {
  Renderer r(RenderCaps{});
  r.setSize(80, 25);
  ScreenImage image = menuLikeScreen();
  image.at(12, 30) = Cell{'A', 0x1F};
  image.cursorVisible = true;
  image.cursorRow = 12;
  image.cursorColumn = 31;
  render(r, image);
  image.at(12, 31) = Cell{'B', 0x1F};
  image.cursorColumn = 32;
  EXPECT_EQ(render(r, image), "\x1b[97mB");  // the last frame ended in another colour
  image.at(12, 32) = Cell{'C', 0x1F};
  image.cursorColumn = 33;
  EXPECT_EQ(render(r, image), "C");
  image.at(12, 33) = Cell{'D', 0x9E};  // blinking yellow
  image.cursorColumn = 34;
  EXPECT_EQ(render(r, image), "\x1b[93;5mD");
}

// Moving right over unchanged cells may write them again instead of moving, but only cells the
// colours in force draw alike: a blinking cell among steady ones is moved over, never rewritten.
TEST(Renderer, MovingRightRewritesOnlyCellsOfTheColoursInForce) {
  for (const std::uint8_t between : {std::uint8_t{0x1F}, std::uint8_t{0x9F}}) {
    Renderer r(RenderCaps{});
    r.setSize(80, 25);
    ScreenImage image = menuLikeScreen();
    image.at(12, 40) = Cell{'x', between};
    render(r, image);
    image.at(12, 39) = Cell{'a', 0x1F};
    image.at(12, 41) = Cell{'b', 0x1F};
    const std::string out = render(r, image);
    ASSERT_NE(out.find('a'), std::string::npos);
    EXPECT_EQ(out.substr(out.find('a')), between == 0x1F ? "axb" : "a\x1b[Cb") << int{between};
  }
}

TEST(Renderer, ClockChangeWritesTheChangedDigitsOnly) {
  Renderer r(RenderCaps{});
  r.setSize(100, 30);  // centred: row offset 2, column offset 10
  ScreenImage image = menuLikeScreen();
  const std::string before = "10:59 AM", after = "11:00 AM";
  for (std::size_t i = 0; i < before.size(); ++i) image.at(2, 70 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(before[i]), 0x1B};
  render(r, image);
  for (std::size_t i = 0; i < after.size(); ++i) image.at(2, 70 + static_cast<int>(i)).character = static_cast<std::uint8_t>(after[i]);
  // "1" in column 71, then "00" in columns 73-74: the unchanged ":" is written again rather
  // than moved over.
  EXPECT_EQ(render(r, image), "\x1b[4;81H\x1b[96m1:00");
}

TEST(Renderer, BlankRunsAreErasedWhereErasingColours) {
  RenderCaps caps;
  caps.backgroundColorErase = true;
  Renderer r(caps);
  r.setSize(80, 25);
  ScreenImage image;
  render(r, image);
  for (int c = 1; c <= kColumns; ++c) image.at(5, c) = Cell{32, 0x40};
  EXPECT_EQ(render(r, image), "\x1b[5H\x1b[41m\x1b[K");
  for (int c = 11; c <= 40; ++c) image.at(6, c) = Cell{32, 0x20};
  EXPECT_EQ(render(r, image), "\n\x1b[10C\x1b[42m\x1b[30X");  // shorter than an address
}

TEST(Renderer, TooSmallShowsOnlyTheMessage) {
  Renderer r(RenderCaps{});
  r.setSize(60, 20);
  ScreenImage image = menuLikeScreen();
  const std::string message = render(r, image);
  std::string text;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\x1b') {  // skip the escape sequence
      ++i;
      if (i < message.size() && message[i] == '[') {
        while (i + 1 < message.size() && !(message[i + 1] >= 0x40 && message[i + 1] <= 0x7e)) ++i;
        ++i;
      }
      text += ' ';
      continue;
    }
    text += message[i];
  }
  EXPECT_NE(text.find("Please make the terminal at least 80 columns wide and 24 rows high"), std::string::npos) << text;
  EXPECT_NE(text.find("(it is 60 x 20 now)."), std::string::npos) << text;
  image.at(3, 3).character = 'Z';
  EXPECT_EQ(render(r, image), "");  // nothing else until it is big enough
  r.setSize(80, 25);
  const std::string full = render(r, image);
  EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(full.find('Z'), std::string::npos);
}

// The message's words within the width, a number kept with its word and "W x H" whole.
TEST(Renderer, TooSmallMessageWrapsAtWordsWithinTheWidth) {
  const std::string whole = "Please make the terminal at least 80 columns wide and 24 rows high";
  for (const auto& [columns, rows] : {std::pair{79, 30}, std::pair{70, 20}, std::pair{40, 12},
                                      std::pair{20, 10}, std::pair{12, 24}, std::pair{8, 40}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    Renderer r(RenderCaps{});
    r.setSize(columns, rows);
    ASSERT_TRUE(r.tooSmall());
    std::string joined;
    for (const std::string& line : r.tooSmallLines()) {
      EXPECT_LE(static_cast<int>(line.size()), columns) << line;
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
      if (columns >= 10) {  // where "80 columns" fits
        EXPECT_NE(line.substr(0, 2), "x ") << line;
        EXPECT_NE(line.substr(line.size() - 2), "80") << line;
      }
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, whole + " (it is " + std::to_string(columns) + " x " + std::to_string(rows) + " now).");
  }
  Renderer r(RenderCaps{});
  r.setSize(70, 20);
  EXPECT_EQ(r.tooSmallLines(), (std::vector<std::string>{
      "Please make the terminal at least 80 columns wide and 24 rows high", "(it is 70 x 20 now)."}));
  r.setSize(80, 24);
  EXPECT_FALSE(r.tooSmall());
  r.setSize(80, 23);
  EXPECT_TRUE(r.tooSmall());
  r.setSize(79, 24);
  EXPECT_TRUE(r.tooSmall());
}

// Where the changed blanks end before the row does, the run is still followed to the row's end:
// blanks of the same background already there let one erase to the line's end do; anything else
// in the way keeps the erase to the changed cells.
TEST(Renderer, BlankRunReachingTheLineEndIsErasedToIt) {
  RenderCaps caps;
  caps.backgroundColorErase = true;
  for (const bool blocked : {false, true}) {
    Renderer r(caps);
    r.setSize(80, 25);
    ScreenImage image;
    for (int c = 31; c <= kColumns; ++c) image.at(5, c) = Cell{static_cast<std::uint8_t>(c % 2 ? 32 : 0), 0x20};
    if (blocked) image.at(5, 79) = Cell{'x', 0x20};
    render(r, image);
    for (int c = 11; c <= 30; ++c) image.at(5, c) = Cell{32, 0x2F};
    // Back from the row's last written cell, left of it (the colour is the one in force).
    EXPECT_EQ(render(r, image), blocked ? "\r\x1b[10C\x1b[20X" : "\x1b[20D\x1b[K") << blocked;
  }
}

// A single changed cell is found wherever it stands in the row (rows are compared several cells
// at a time), and only it is written.
TEST(Renderer, EveryColumnsChangeIsFoundAlone) {
  for (int column = 1; column <= kColumns; ++column) {
    Renderer r(RenderCaps{});
    r.setSize(80, 25);
    ScreenImage image = menuLikeScreen();
    render(r, image);
    image.at(12, column) = Cell{'Q', 0x1F};
    // The first frame ended on the bottom rows, in another colour.
    const std::string expected =
        (column == 1 ? std::string("\x1b[12H") : "\x1b[12;" + std::to_string(column) + "H") + "\x1b[97mQ";
    EXPECT_EQ(render(r, image), expected) << column;
  }
}

// What the terminal shows is drawn again from the last image given: after invalidate() all of it,
// as the first time; before any image nothing; an image given while the terminal was too small
// shows once it is big enough.
TEST(Renderer, RenderAgainDrawsTheLastImage) {
  Renderer r(RenderCaps{});
  r.setSize(80, 25);
  std::string out;
  r.renderAgain(out);
  EXPECT_EQ(out, "");
  const ScreenImage image = menuLikeScreen();
  const std::string first = render(r, image);
  r.renderAgain(out);
  EXPECT_EQ(out, "");  // shown as it is
  r.invalidate();
  r.renderAgain(out);
  EXPECT_EQ(out, first);
  r.setSize(40, 10);
  render(r, image);
  ScreenImage later = image;
  later.at(12, 12) = Cell{'L', 0x1F};
  EXPECT_EQ(render(r, later), "");  // the message stays
  r.setSize(80, 25);
  out.clear();
  r.renderAgain(out);
  Renderer fresh(RenderCaps{});
  fresh.setSize(80, 25);
  EXPECT_EQ(out, render(fresh, later));
}

// At 80 x 24 a change elsewhere writes only itself while the row left out stays; a new row left
// out rewrites only the rows between the old and the new one that differ.
TEST(Renderer, TwentyFourRowsKeepTheDiffEconomy) {
  Renderer r(RenderCaps{});
  r.setSize(80, 24);
  ScreenImage image = menuLikeScreen();  // rows 3 to 23 blank in blue
  image.at(2, 5) = Cell{'a', 0x1F};
  image.cursorVisible = false;
  image.cursorRow = 1;
  render(r, image);
  const int leftOut = r.leftOutRow();
  EXPECT_EQ(leftOut, 23);  // nearest the bottom, next to the blank rows
  image.at(2, 6) = Cell{'b', 0x1F};
  EXPECT_EQ(render(r, image), "\x1b[2;6H\x1b[97mb");
  EXPECT_EQ(r.leftOutRow(), leftOut);
  // Row 23 gets a text: row 22 is left out instead; row 23's text is written on terminal row 22.
  image.at(23, 10) = Cell{'Z', 0x1E};
  EXPECT_EQ(render(r, image), "\x1b[22;10H\x1b[93mZ");
  EXPECT_EQ(r.leftOutRow(), 22);
  // Far away: the text moves to row 12, row 23 blank again; the rows in between are alike.
  image.at(23, 10) = Cell{32, 0x17};
  image.at(12, 10) = Cell{'Z', 0x1E};
  const std::string moved = render(r, image);
  EXPECT_EQ(r.leftOutRow(), 22);
  EXPECT_LT(moved.size(), 30u) << moved;
}

TEST(Renderer, LargeFramesHideTheCursorAndAreHeldWhereTheTerminalCan) {
  RenderCaps caps;
  caps.synchronizedOutput = true;
  Renderer r(caps);
  r.setSize(80, 25);
  ScreenImage image = menuLikeScreen();
  image.cursorVisible = true;
  const std::string first = render(r, image);
  EXPECT_EQ(first.substr(0, 8), "\x1b[?2026h");
  EXPECT_EQ(first.substr(first.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(first.substr(first.size() - 14, 6), "\x1b[?25h");
  image.at(2, 2).character = 'x';
  const std::string small = render(r, image);
  EXPECT_EQ(small.find("2026"), std::string::npos);
  EXPECT_EQ(small.find("?25"), std::string::npos);
}

// The PC's colours by the terminal's means: its 16 colours, the nearest fixed colour of 256, or
// the exact values (brown, not the terminal's dark yellow); a colour is sent only where it changes.
TEST(Renderer, ColoursByTheTerminalsMeans) {
  const struct {
    ColourMode mode;
    const char* brownOnBlue;  // foreground 6 on background 1
    const char* lightBlue;    // foreground 9, background unchanged
  } cases[] = {
      {ColourMode::ansi16, "\x1b[33;44mA", "\x1b[94mB"},
      {ColourMode::palette256, "\x1b[38;5;130;48;5;19mA", "\x1b[38;5;63mB"},
      {ColourMode::direct, "\x1b[38;2;170;85;0;48;2;0;0;170mA", "\x1b[38;2;85;85;255mB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    RenderCaps caps;
    caps.colours = c.mode;
    Renderer r(caps);
    r.setSize(80, 25);
    ScreenImage image;
    image.cursorVisible = true;
    image.cursorRow = 10;
    image.cursorColumn = 10;
    render(r, image);
    image.at(10, 10) = Cell{'A', 0x16};
    image.cursorColumn = 11;
    EXPECT_EQ(render(r, image), c.brownOnBlue);
    image.at(10, 11) = Cell{'B', 0x19};
    image.cursorColumn = 12;
    EXPECT_EQ(render(r, image), c.lightBlue);
    image.at(10, 12) = Cell{'C', 0x19};
    image.cursorColumn = 13;
    EXPECT_EQ(render(r, image), "C");
  }
}

// Only for the PC window program: the border colour with the first frame and at each change.
TEST(Renderer, BorderColourToldToTheWindowProgramOnly) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window);
    RenderCaps caps;
    caps.windowBorder = window;
    Renderer r(caps);
    r.setSize(80, 25);
    ScreenImage image;
    image.border = 0;
    std::string all;
    auto frame = [&] {
      const std::string bytes = render(r, image);
      all += bytes;
      return bytes;
    };
    EXPECT_EQ(frame().starts_with("\x1b]7701;0\a"), window);
    image.at(3, 3).character = 'x';
    EXPECT_EQ(frame().find("7701"), std::string::npos);
    image.border = 12;
    EXPECT_EQ(frame().starts_with("\x1b]7701;12\a"), window);
    r.setSize(100, 30);  // a resize redraws, the window keeps its border
    EXPECT_EQ(frame().find("7701"), std::string::npos);
    image.border = 3;
    frame();
    std::size_t told = 0;
    for (std::size_t at = all.find("\x1b]7701;"); at != std::string::npos; at = all.find("\x1b]7701;", at + 1)) ++told;
    EXPECT_EQ(told, window ? 3u : 0u);
    EXPECT_EQ(all.find("\x1b]7701;3\a") != std::string::npos, window);
  }
}

// A glyph the terminal's font lacks is drawn with the character given instead.
TEST(Renderer, GlyphFallbackReplacesAMissingGlyph) {
  RenderCaps caps;
  caps.glyphFallback[205] = U'\u2500';
  caps.glyphFallback[178] = U'\u2592';
  Renderer r(caps);
  r.setSize(80, 25);
  ScreenImage image;
  render(r, image);
  image.at(1, 1) = Cell{205, 7};
  image.at(1, 2) = Cell{178, 7};
  image.at(1, 3) = Cell{186, 7};  // the font has it: its own glyph
  EXPECT_EQ(render(r, image), "\x1b[H\x1b[37m\u2500\u2592\u2551");
}

TEST(Renderer, EndAndEmergencyBytesPutTheTerminalBack) {
  Renderer r(RenderCaps{});
  r.setSize(80, 30);
  EXPECT_EQ(r.startBytes(), "\x1b[?7l\x1b[20l");
  EXPECT_EQ(r.endBytes(), "\x1b[0m\x1b[?7h\x1b[?25h");
  // Below the screen, which stands on rows 3 to 27.
  EXPECT_EQ(r.emergencyBytes(), "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[28H");
  r.setSize(80, 25);
  EXPECT_EQ(r.emergencyBytes(), "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[25H\r\n");
}

// Esc for Meta while a program runs, the terminal's own setting saved before and put back after;
// on the Linux console its bell sounds 800 Hz for 0.22 s, and its defaults come back at the end.
TEST(Renderer, ModesOfTheRunSetAtTheStartAndPutBackAtTheEnd) {
  RenderCaps xterm;
  xterm.metaSendsEscape = true;
  Renderer x(xterm);
  x.setSize(80, 25);
  // Each mode saved and put back in a sequence of its own: some terminals ignore one that names
  // two.
  EXPECT_EQ(x.startBytes(), "\x1b[?7l\x1b[20l\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h");
  EXPECT_EQ(x.endBytes(), "\x1b[0m\x1b[?7h\x1b[?1036l\x1b[?1039l\x1b[?1036r\x1b[?1039r\x1b[?25h");
  EXPECT_NE(x.emergencyBytes().find(x.endBytes()), std::string::npos);

  RenderCaps console;
  console.linuxConsoleBell = true;
  Renderer c(console);
  c.setSize(80, 25);
  EXPECT_EQ(c.startBytes(), "\x1b[?7l\x1b[20l\x1b[10;800]\x1b[11;220]");
  EXPECT_EQ(c.endBytes(), "\x1b[0m\x1b[?7h\x1b[10]\x1b[11]\x1b[?25h");
  EXPECT_NE(c.emergencyBytes().find(c.endBytes()), std::string::npos);

  // The console's 16 colours the PC's while the program runs (brown at 3), its default after.
  console.linuxConsolePalette = true;
  Renderer palette(console);
  palette.setSize(80, 25);
  const std::string start = palette.startBytes();
  EXPECT_NE(start.find("\x1b]P0000000\x1b]P1aa0000\x1b]P200aa00\x1b]P3aa5500\x1b]P40000aa"), std::string::npos);
  EXPECT_NE(start.find("\x1b]Pbffff55\x1b]Pc5555ff\x1b]Pdff55ff\x1b]Pe55ffff\x1b]Pfffffff"), std::string::npos);
  EXPECT_EQ(palette.endBytes(), "\x1b[0m\x1b[?7h\x1b[10]\x1b[11]\x1b]R\x1b[?25h");

  RenderCaps keypad;
  keypad.keypadOn = "\x1b[?1h\x1b=";
  keypad.keypadOff = "\x1b[?1l\x1b>";
  Renderer k(keypad);
  EXPECT_EQ(k.startBytes(), "\x1b[?7l\x1b[20l\x1b[?1h\x1b=");
  EXPECT_EQ(k.endBytes(), "\x1b[0m\x1b[?7h\x1b[?1l\x1b>\x1b[?25h");
}

// The PC's blinking underline only while the cursor shows: a hidden cursor that blinks still
// wakes the terminal. The terminal's own shape (the entry's Se) goes back when the cursor hides
// and at the end; nothing about the shape is sent where it cannot be chosen.
TEST(Renderer, CursorShapeOnlyWhileTheCursorShows) {
  RenderCaps caps;
  caps.cursorShape = true;
  caps.cursorShapeEnd = "\x1b[2 q";
  Renderer r(caps);
  r.setSize(80, 25);
  EXPECT_EQ(r.startBytes(), "\x1b[?7l\x1b[20l");
  ScreenImage image;
  image.cursorVisible = false;
  const std::string hidden = render(r, image);
  EXPECT_EQ(hidden.find(" q"), std::string::npos) << hidden;
  image.cursorVisible = true;
  image.cursorRow = 5;
  EXPECT_EQ(render(r, image), "\x1b[5H\x1b[3 q\x1b[?25h");
  image.cursorColumn = 2;
  EXPECT_EQ(render(r, image).find(" q"), std::string::npos);
  image.cursorVisible = false;
  EXPECT_EQ(render(r, image), "\x1b[?25l\x1b[2 q");
  EXPECT_EQ(r.endBytes(), "\x1b[0m\x1b[?7h\x1b[2 q\x1b[?25h");

  Renderer plain(RenderCaps{});
  plain.setSize(80, 25);
  image.cursorVisible = true;
  const std::string shown = render(plain, image);
  EXPECT_EQ(shown.find(" q"), std::string::npos) << shown;
  EXPECT_EQ(plain.endBytes().find(" q"), std::string::npos);
}

}  // namespace
}  // namespace talvero::tty
