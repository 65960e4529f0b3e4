/*
 * Turns text cells and a time into colour numbers, and works out where the picture stands in a
 * window. Time is counted in whole pictures of the display, and a blink phase is an even or odd
 * run of that count. nextBlinkChange() finds when blinkPhasesAt() will next answer differently, so
 * both rest on framesAt().
 */
#include "window/pc_display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace talvero::window {

namespace {

constexpr int kCursorFrames = 8;
constexpr int kTextFrames = 16;

std::int64_t framesAt(std::int64_t ms) {
  return static_cast<std::int64_t>(std::floor(static_cast<double>(ms) * kRefreshHz / 1000.0));
}

// The first millisecond at which the picture count reaches `frames`.
std::int64_t msOfFrame(std::int64_t frames) {
  // Frame 8 falls at 114.15 ms, rounded up to 115; the loop steps on if floating-point rounding
  // left the result too early.
  auto ms = static_cast<std::int64_t>(std::ceil(static_cast<double>(frames) * 1000.0 / kRefreshHz));
  while (framesAt(ms) < frames) ++ms;
  return ms;
}

// The line-drawing codes whose ninth pixel column repeats the eighth, so that lines join.
bool repeatsEighthColumn(std::uint8_t code) { return code >= 192 && code <= 223; }

}  // namespace

BlinkPhases blinkPhasesAt(std::int64_t ms) {
  const std::int64_t f = framesAt(std::max<std::int64_t>(ms, 0));
  return {(f / kTextFrames) % 2 == 0, (f / kCursorFrames) % 2 == 0};
}

std::int64_t nextBlinkChange(std::int64_t ms, bool text, bool cursor) {
  const std::int64_t f = framesAt(std::max<std::int64_t>(ms, 0));
  // 16 is a multiple of 8, so the cursor's changes include the text's and serve when both blink.
  const int every = cursor ? kCursorFrames : text ? kTextFrames : 0;
  if (every == 0) return INT64_MAX;
  return msOfFrame((f / every + 1) * every);
}

void PicturePainter::paintCell(const TextCell& cell, int row, int column, BlinkPhases phases,
                               bool cursor) {
  const Glyph& glyph = font_.glyphs[cell.code];
  const std::uint8_t bg = cell.background & 15;
  // Text in its hidden phase is painted in the background colour.
  const std::uint8_t fg = (cell.blink && !phases.textShown) ? bg : (cell.foreground & 15);
  const bool ninth = repeatsEighthColumn(cell.code);
  std::uint8_t* line = picture_.data() + static_cast<std::size_t>(row * kGlyphHeight * kPictureWidth +
                                                                   column * kCellWidth);
  for (int y = 0; y < kGlyphHeight; ++y, line += kPictureWidth) {
    if (cursor && phases.cursorShown && y >= kCursorTop && y <= kCursorBottom) {
      // The cursor takes the cell's own foreground colour, blinking or not.
      std::fill(line, line + kCellWidth, static_cast<std::uint8_t>(cell.foreground & 15));
      continue;
    }
    const unsigned bits = glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < kGlyphWidth; ++x) line[x] = (bits & (0x80u >> x)) ? fg : bg;
    line[8] = (ninth && (bits & 1)) ? fg : bg;
  }
}

Placement placePicture(int w, int h, bool fullscreen) {
  Placement p;
  if (fullscreen) {
    // The PC's monitor showed the 720 x 400 picture at 4:3, with a little border around it.
    const int height = std::min(h - h / 12, (w - w / 12) * 3 / 4);
    // 1920 x 1080 gives min(990, 1320) = 990, so the picture is 1320 x 990 at 300, 45.
    p.height = std::max(height, 1);
    p.width = std::max(p.height * 4 / 3, 1);
  } else {
    // Each step of scale needs 736 x 416 pixels, margins included: 1472 x 832 gives 2. A smaller
    // window still gets 1, and a width of 700 then makes x -10.
    const int scale = std::max(1, std::min(w / (kPictureWidth + 2 * kWindowMargin),
                                           h / (kPictureHeight + 2 * kWindowMargin)));
    p.width = kPictureWidth * scale;
    p.height = kPictureHeight * scale;
  }
  p.x = (w - p.width) / 2;
  p.y = (h - p.height) / 2;
  return p;
}

}  // namespace talvero::window
