#include "window/pc_display.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/tty/pc_palette.h"

namespace talvero::window {
namespace {

TEST(PcDisplay, PaletteIsThePcsWithBrown) {
  const struct {
    int colour;
    tty::Rgb rgb;
  } cases[] = {
      {0, {0x00, 0x00, 0x00}}, {1, {0x00, 0x00, 0xAA}},  {6, {0xAA, 0x55, 0x00}},  {7, {0xAA, 0xAA, 0xAA}},
      {8, {0x55, 0x55, 0x55}}, {11, {0x55, 0xFF, 0xFF}}, {14, {0xFF, 0xFF, 0x55}}, {15, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tty::pcRgb(c.colour), c.rgb) << c.colour;
    EXPECT_EQ(tty::nearestPc(c.rgb), c.colour) << c.colour;
  }
  // The terminal's colour for each PC colour comes back as that colour.
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(tty::pcFromAnsi(tty::ansiIndex(colour)), colour) << colour;
  EXPECT_EQ(tty::ansiIndex(1), 4);  // the PC's blue is the terminal's colour 4
  EXPECT_EQ(tty::ansiIndex(14), 11);
}

// At 70 pictures a second text blinks every 16 pictures (228 ms) and the cursor every 8 (114 ms).
TEST(PcDisplay, BlinkPhasesFollowThePicturesOfTheDisplay) {
  const struct {
    std::int64_t ms;
    bool text, cursor;
  } cases[] = {
      {0, true, true},      {114, true, true},    {115, true, false},  {228, true, false},
      {229, false, true},   {342, false, true},   {343, false, false}, {456, false, false},
      {457, true, true},    {10000, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(blinkPhasesAt(c.ms), (BlinkPhases{c.text, c.cursor})) << c.ms << " ms";
  }
  EXPECT_EQ(nextBlinkChange(0, true, true), 115);
  EXPECT_EQ(nextBlinkChange(114, false, true), 115);
  EXPECT_EQ(nextBlinkChange(115, true, true), 229);
  EXPECT_EQ(nextBlinkChange(0, true, false), 229);
  EXPECT_EQ(nextBlinkChange(229, true, false), 457);
  EXPECT_EQ(nextBlinkChange(229, false, false), INT64_MAX);
  // Every phase holds until the moment nextBlinkChange names, and changes there.
  for (std::int64_t ms = 0; ms < 3000; ms += 37) {
    const std::int64_t next = nextBlinkChange(ms, true, true);
    EXPECT_EQ(blinkPhasesAt(next - 1), blinkPhasesAt(ms)) << ms;
    EXPECT_NE(blinkPhasesAt(next), blinkPhasesAt(ms)) << ms;
    const std::int64_t text = nextBlinkChange(ms, true, false);
    EXPECT_EQ(blinkPhasesAt(text - 1).textShown, blinkPhasesAt(ms).textShown) << ms;
    EXPECT_NE(blinkPhasesAt(text).textShown, blinkPhasesAt(ms).textShown) << ms;
  }
}

// The period holds on the window's clock however long it runs: the k-th change of blinking text
// comes at the millisecond in which the display's 16k-th picture begins, never a picture late or
// early, for an hour of changes (the cursor's at every 8th picture).
TEST(PcDisplay, TheBlinkPeriodHoldsOnTheWindowsClock) {
  const double msPerPicture = 1000.0 / kRefreshHz;
  std::int64_t text = 0, cursor = 0;
  for (int k = 1; k <= 3600 * 1000 / 228; ++k) {
    text = nextBlinkChange(text, true, false);
    ASSERT_NEAR(static_cast<double>(text), k * 16 * msPerPicture, 1.0) << "change " << k;
    ASSERT_EQ(blinkPhasesAt(text).textShown, k % 2 == 0) << "change " << k;
  }
  for (int k = 1; k <= 1000; ++k) {
    cursor = nextBlinkChange(cursor, false, true);
    ASSERT_NEAR(static_cast<double>(cursor), k * 8 * msPerPicture, 1.0) << "change " << k;
  }
  EXPECT_NEAR(msPerPicture * 16, 228.3, 0.1);
}

class Painter : public ::testing::Test {
 protected:
  Painter() {
    font.glyphs['A'] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                        0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
    font.glyphs[196] = Glyph{};
    font.glyphs[196][7] = 0xFF;
    font.glyphs['-'] = font.glyphs[196];
  }
  // The cell's 16 rows of 9 pixels as text: '#' in colour fg, '.' in bg, '?' otherwise.
  std::string cellPicture(int row, int column, int fg, int bg) const {
    std::string s;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 9; ++x) {
        const int v = painter.at(column * 9 + x, row * 16 + y);
        s += v == fg ? '#' : v == bg ? '.' : '?';
      }
      s += '\n';
    }
    return s;
  }
  PcFont font;
  PicturePainter painter{font};
};

TEST_F(Painter, DrawsAGlyphInItsCellWithABlankNinthColumn) {
  painter.paintCell(TextCell{'A', 14, 1, false}, 3, 10, {}, false);
  EXPECT_EQ(cellPicture(3, 10, 14, 1),
            ".........\n.........\n...#.....\n..###....\n.##.##...\n##...##..\n##...##..\n"
            "#######..\n##...##..\n##...##..\n##...##..\n##...##..\n.........\n.........\n"
            ".........\n.........\n");
}

// The line-drawing codes 192 to 223 repeat their eighth column in the ninth, so lines join up;
// other codes leave it in the background.
TEST_F(Painter, OnlyLineDrawingCodesFillTheNinthColumn) {
  painter.paintCell(TextCell{196, 11, 0, false}, 0, 0, {}, false);
  painter.paintCell(TextCell{'-', 11, 0, false}, 0, 1, {}, false);
  EXPECT_EQ(cellPicture(0, 0, 11, 0).substr(7 * 10, 10), "#########\n");
  EXPECT_EQ(cellPicture(0, 1, 11, 0).substr(7 * 10, 10), "########.\n");
}

TEST_F(Painter, BlinkingTextShowsOnlyInItsShownPhase) {
  const TextCell cell{'A', 14, 4, true};
  painter.paintCell(cell, 0, 0, {true, true}, false);
  EXPECT_EQ(cellPicture(0, 0, 14, 4)[2 * 10 + 3], '#');
  painter.paintCell(cell, 0, 0, {false, true}, false);
  std::string blank;
  for (int i = 0; i < 16; ++i) blank += ".........\n";
  EXPECT_EQ(cellPicture(0, 0, 14, 4), blank);
}

// The cursor is the PC's underline: scan lines 13 and 14 across the cell, in the cell's
// foreground colour, in the cursor's shown phase only.
TEST_F(Painter, TheCursorIsTheUnderlineInTheForegroundColour) {
  const TextCell cell{'A', 10, 1, false};
  painter.paintCell(cell, 24, 79, {true, true}, true);
  const std::string shown = cellPicture(24, 79, 10, 1);
  EXPECT_EQ(shown.substr(12 * 10, 40), ".........\n#########\n#########\n.........\n");
  EXPECT_EQ(shown.substr(7 * 10, 10), "#######..\n");
  painter.paintCell(cell, 24, 79, {true, false}, true);
  EXPECT_EQ(cellPicture(24, 79, 10, 1).substr(12 * 10, 40), ".........\n.........\n.........\n.........\n");
}

TEST(PcDisplay, ThePictureStandsInTheWindowByWholeScalesOrAt4To3) {
  const struct {
    int w, h;
    bool fullscreen;
    Placement p;
  } cases[] = {
      {736, 416, false, {8, 8, 720, 400}},
      {1472, 832, false, {16, 16, 1440, 800}},
      {1471, 832, false, {375, 216, 720, 400}},  // not yet room for twice the size
      {2000, 900, false, {280, 50, 1440, 800}},
      {1920, 1080, true, {300, 45, 1320, 990}},
      {1280, 1024, true, {53, 72, 1173, 880}},
  };
  for (const auto& c : cases) {
    const Placement p = placePicture(c.w, c.h, c.fullscreen);
    EXPECT_EQ(p, c.p) << c.w << " x " << c.h;
    if (c.fullscreen) {
      EXPECT_NEAR(static_cast<double>(p.width) / p.height, 4.0 / 3.0, 0.01);
    }
  }
}

}  // namespace
}  // namespace talvero::window
