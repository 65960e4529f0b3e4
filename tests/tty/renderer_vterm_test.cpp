// The renderer's bytes fed to a real terminal emulator must show the model, cell by cell, colours
// included, through any sequence of frames, sizes and terminal abilities.
#include <gtest/gtest.h>

#if TALVERO_HAVE_VTERM
#include <random>

#include "console/tty/renderer.h"
#include "tests/tty/screen_compare.h"
#include "tests/tty/vterm_screen.h"

namespace talvero::tty {
namespace {

// Each call makes one of six kinds of edit on its own copy; callers pass the result back in, so
// edits pile up from frame to frame. All randomness comes from the caller's generator, so a fixed
// seed repeats the same sequence.
ScreenImage randomEdit(ScreenImage image, std::mt19937& rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (pick(0, 5)) {
    case 0:  // scattered cells
      for (int i = pick(1, 30); i > 0; --i) {
        Cell& c = image.at(pick(1, kRows), pick(1, kColumns));
        c.character = static_cast<std::uint8_t>(pick(0, 255));
        c.attribute = static_cast<std::uint8_t>(pick(0, 255));
      }
      break;
    case 1: {  // a run of blanks in one background (erased where the terminal can)
      const int row = pick(1, kRows), from = pick(1, kColumns), to = pick(from, kColumns);
      const auto attr = static_cast<std::uint8_t>(pick(0, 255));
      for (int c = from; c <= to; ++c) image.at(row, c) = Cell{static_cast<std::uint8_t>(pick(0, 2) ? 32 : 0), attr};
      break;
    }
    case 2: {  // a line of text in one attribute
      // Cut at the last column: from 70 plus 40 gives 110, which becomes 80.
      const int row = pick(1, kRows), from = pick(1, kColumns), to = std::min(kColumns, from + pick(0, 40));
      const auto attr = static_cast<std::uint8_t>(pick(0, 255));
      for (int c = from; c <= to; ++c) image.at(row, c) = Cell{static_cast<std::uint8_t>(pick(32, 126)), attr};
      break;
    }
    case 3: {  // box drawing
      const int row = pick(1, kRows);
      // Attributes stay as they were, so the row of line and block glyphs runs across whatever
      // colour changes earlier edits made.
      for (int c = 1; c <= kColumns; ++c) image.at(row, c).character = static_cast<std::uint8_t>(pick(176, 223));
      break;
    }
    case 4:
      image.cursorRow = pick(1, kRows);
      image.cursorColumn = pick(1, kColumns);
      image.cursorVisible = pick(0, 1);
      break;
    case 5:
      // Three in four of these picks change nothing, so only about one edit in 24 draws a border
      // colour.
      if (pick(0, 3) == 0) image.border = pick(0, 15);
      break;
  }
  return image;
}

struct TerminalSetup {
  int columns, rows;
  bool bce;
  ColourMode colours = ColourMode::ansi16;
};

TEST(RendererOnTerminal, RandomFramesShowTheModel) {
  // Larger sizes put a margin round the model, split by integer division: 101 columns leave 10 on
  // the left and 11 on the right, and 81 x 26 leaves one column on the right and one row below.
  const TerminalSetup setups[] = {{80, 25, true},  {80, 25, false}, {101, 31, true},
                                  {100, 30, false}, {81, 26, true}, {132, 50, false},
                                  {80, 25, true, ColourMode::palette256},
                                  {101, 31, false, ColourMode::palette256},
                                  {80, 25, true, ColourMode::direct},
                                  {100, 30, false, ColourMode::direct}};
  for (const auto& s : setups) {
    SCOPED_TRACE(std::to_string(s.columns) + "x" + std::to_string(s.rows) + (s.bce ? " bce" : "") +
                 " colours " + std::to_string(static_cast<int>(s.colours)));
    RenderCaps caps;
    caps.backgroundColorErase = s.bce;
    caps.colours = s.colours;
    caps.unsureWidth[3] = true;  // as if the locale counted the heart as wide
    Renderer renderer(caps);
    renderer.setSize(s.columns, s.rows);
    VtermScreen vt(s.columns, s.rows);
    vt.feed(renderer.startBytes());
    // The same seed for every setup gives each the same edits, so a failure in one alone points at
    // its size or abilities.
    std::mt19937 rng(7);
    ScreenImage image;
    for (int frame = 0; frame < 400; ++frame) {
      image = randomEdit(image, rng);
      std::string bytes;
      renderer.render(image, bytes);
      vt.feed(bytes);
      const std::string diff = differences(vt, image);
      // Fatal, because the emulator carries its screen into the next frame and one wrong cell
      // could be reported again and again.
      ASSERT_EQ(diff, "") << "frame " << frame;
    }
    EXPECT_EQ(vt.scrolledLines(), 0);
  }
}

// The Linux console's colour rules on top of the emulator's: SGR 90-97 are 30-37 with the bold
// intensity (which stays until SGR 22 or 0 and makes any dark foreground bright), and 100-107
// are the dark backgrounds 40-47.
std::string asTheLinuxConsoleTakesIt(std::string_view bytes) {
  std::string out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t csi = bytes.find("\x1b[", at);
    if (csi == std::string_view::npos) break;
    std::size_t end = csi + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    out.append(bytes.substr(at, csi - at));
    if (end >= bytes.size() || bytes[end] != 'm') {
      out.append(bytes.substr(csi, end - csi));
      at = end;
      continue;
    }
    std::string params;
    std::size_t p = csi + 2;
    while (p <= end) {
      std::size_t q = p;
      while (q < end && bytes[q] != ';') ++q;
      const std::string number(bytes.substr(p, q - p));
      const int n = number.empty() ? 0 : std::stoi(number);
      if (!params.empty()) params += ';';
      if (n >= 90 && n <= 97) params += "1;" + std::to_string(n - 60);
      else if (n >= 100 && n <= 107) params += std::to_string(n - 60);
      else params += number;
      p = q + 1;
    }
    out += "\x1b[" + params + "m";
    at = end + 1;
  }
  out.append(bytes.substr(std::min(at, bytes.size())));
  return out;
}

// The Linux console by the renderer's bytes for it: every cell in its PC colour, the dark ones
// dark after bright ones, through random frames, with and without erasing in colour.
TEST(RendererOnTerminal, TheLinuxConsoleShowsEveryColourDarkOrBright) {
  for (const bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    RenderCaps caps;
    caps.backgroundColorErase = bce;
    caps.intensityIsBright = true;
    Renderer renderer(caps);
    renderer.setSize(80, 25);
    VtermScreen vt(80, 25);
    vt.brightWhenBold();
    std::mt19937 rng(11);
    ScreenImage image;
    for (int frame = 0; frame < 400; ++frame) {
      image = randomEdit(image, rng);
      image.border &= 7;  // the console shows no bright background
      std::string bytes;
      renderer.render(image, bytes);
      vt.feed(asTheLinuxConsoleTakesIt(bytes));
      ASSERT_EQ(differences(vt, image), "") << "frame " << frame;
    }
  }
  // The model itself: a bright colour's intensity stays for a dark one that does not end it.
  VtermScreen vt(80, 25);
  vt.brightWhenBold();
  vt.feed(asTheLinuxConsoleTakesIt("\x1b[93mA\x1b[32mB\x1b[22;32mC"));
  EXPECT_EQ(vt.cell(1, 1).foreground, 14);
  EXPECT_EQ(vt.cell(1, 2).foreground, 10);
  EXPECT_EQ(vt.cell(1, 3).foreground, 2);
}

// A terminal of 24 rows: every row shown is the model's row shown there, through edits that keep
// and that move the row left out, with and without erasing in colour, centred in a wider one.
TEST(RendererOnTerminal, TwentyFourRowsShowEveryRowButOneThatRepeats) {
  const TerminalSetup setups[] = {{80, 24, true}, {80, 24, false}, {100, 24, true}, {81, 24, false},
                                  {80, 24, true, ColourMode::direct}};
  for (const auto& s : setups) {
    SCOPED_TRACE(std::to_string(s.columns) + "x" + std::to_string(s.rows) + (s.bce ? " bce" : ""));
    RenderCaps caps;
    caps.backgroundColorErase = s.bce;
    caps.colours = s.colours;
    Renderer renderer(caps);
    renderer.setSize(s.columns, s.rows);
    VtermScreen vt(s.columns, s.rows);
    vt.feed(renderer.startBytes());
    std::mt19937 rng(5);
    ScreenImage image;
    // 0 stands for no row yet, so the first frame always counts as a move; more than 5 moves
    // therefore needs at least five real changes.
    int moves = 0, previous = 0;
    for (int frame = 0; frame < 400; ++frame) {
      image = randomEdit(image, rng);
      // Frame rows alike, as the programs' screens have them, so that the choice has rows to take.
      if (frame % 7 == 0) {
        // Stops one short of the last row because row + 1 is written: 24 copies onto 25.
        const int row = std::uniform_int_distribution<int>(1, kRows - 1)(rng);
        std::copy_n(&image.at(row, 1), kColumns, &image.at(row + 1, 1));
      }
      std::string bytes;
      renderer.render(image, bytes);
      vt.feed(bytes);
      ASSERT_GE(renderer.leftOutRow(), 1);
      ASSERT_NE(renderer.leftOutRow(), image.cursorRow);
      moves += renderer.leftOutRow() != previous;
      previous = renderer.leftOutRow();
      const std::string diff = differences(vt, image, renderer.leftOutRow());
      ASSERT_EQ(diff, "") << "frame " << frame << ", row " << renderer.leftOutRow() << " left out";
    }
    EXPECT_GT(moves, 5);  // the random edits did move the row left out
    EXPECT_EQ(vt.scrolledLines(), 0);
  }
}

TEST(RendererOnTerminal, LastCellNeverScrolls) {
  Renderer renderer(RenderCaps{});
  renderer.setSize(80, 25);
  VtermScreen vt(80, 25);
  vt.feed(renderer.startBytes());
  ScreenImage image;
  // No cell is blank, so none can be left to erasing: the bottom right one has to be printed, and
  // there a terminal's automatic wrap could scroll the screen.
  for (auto& c : image.cells) c = Cell{'#', 0x1E};
  image.cursorVisible = true;
  image.cursorRow = 25;
  image.cursorColumn = 80;
  std::string bytes;
  renderer.render(image, bytes);
  vt.feed(bytes);
  EXPECT_EQ(differences(vt, image), "");
  EXPECT_EQ(vt.scrolledLines(), 0);
}

TEST(RendererOnTerminal, ResizeRedrawsCentred) {
  Renderer renderer(RenderCaps{});
  renderer.setSize(80, 25);
  VtermScreen vt(80, 25);
  ScreenImage image;
  // Neighbouring letters differ (column 1 is B, 25 is Z, 26 is A), so a shift by one column shows
  // as a mismatch.
  for (int c = 1; c <= kColumns; ++c) image.at(1, c) = Cell{static_cast<std::uint8_t>('A' + c % 26), 0x4F};
  image.border = 1;
  std::string bytes;
  renderer.render(image, bytes);
  vt.feed(bytes);
  // The image never changes here, so a correct screen depends on the renderer drawing again after
  // setSize. The middle size is too small for the model: its frame is fed but not compared, and 90
  // x 27 must then come out whole, 5 columns in and 1 row down.
  for (auto [w, h] : {std::pair{120, 40}, std::pair{60, 20}, std::pair{90, 27}}) {
    vt.resize(w, h);
    renderer.setSize(w, h);
    bytes.clear();
    renderer.render(image, bytes);
    vt.feed(bytes);
    if (w < kColumns) continue;
    EXPECT_EQ(differences(vt, image), "") << w << "x" << h;
  }
}

// Without UTF-8 the box characters come from the terminal's line-drawing set.
TEST(RendererOnTerminal, LineDrawingSetWithoutUtf8) {
  RenderCaps caps;
  caps.utf8 = false;
  caps.lineDrawingOn = "\x1b(0";
  caps.lineDrawingOff = "\x1b(B";
  for (char c : std::string("jklmnqtuvwxa`f~")) caps.lineDrawing[static_cast<unsigned char>(c)] = c;
  Renderer renderer(caps);
  renderer.setSize(80, 25);
  VtermScreen vt(80, 25, false);
  ScreenImage image;
  // Code page 437 bytes: double and single corners and lines, three shades, and an accented e. A
  // hex escape takes in every hex digit after it, so keep a space, another escape or the end of
  // the string behind each.
  const std::string top = "\xc9\xcd\xcd\xbb Menu \xda\xc4\xbf \xb0\xb1\xb2 caf\x82";
  for (std::size_t i = 0; i < top.size(); ++i) image.at(1, static_cast<int>(i) + 1) = Cell{static_cast<std::uint8_t>(top[i]), 0x1F};
  std::string bytes;
  renderer.render(image, bytes);
  vt.feed(bytes);
  // Gives the glyph expected for a code: the line-drawing shape for four letters, else the ASCII
  // look-alike. Text using another shape, such as a vertical line, needs its own case here.
  auto decGraphics = [](std::uint8_t code) -> char32_t {
    switch (lineDrawingLetter(code)) {
      case 'l': return U'\u250C';
      case 'k': return U'\u2510';
      case 'q': return U'\u2500';
      case 'a': return U'\u2592';
      default: return static_cast<unsigned char>(asciiLookAlike(code));
    }
  };
  EXPECT_EQ(differences(vt, image, decGraphics), "");
}

}  // namespace
}  // namespace talvero::tty

#else
// Built in place of the tests above, so a run without the library reports a skip instead of
// nothing.
TEST(RendererOnTerminal, NeedsLibvterm) { GTEST_SKIP() << "libvterm-dev is not installed"; }
#endif
