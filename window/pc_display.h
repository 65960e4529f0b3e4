#pragma once
// The PC's colour text display as pixels: 80 x 25 cells of 9 x 16 pixels make the 720 x 400
// picture, in the display's 16 colours, with blinking text, the blinking underline cursor and a
// border colour around it. Pure: the cells and the time come from the caller. The colours' red,
// green and blue are the palette's (console/tty/pc_palette.h).
#include <array>
#include <cstdint>
#include <vector>

#include "window/pc_font.h"

namespace talvero::window {

inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;
inline constexpr int kCellWidth = 9;
inline constexpr int kPictureWidth = kTextColumns * kCellWidth;   // 720
inline constexpr int kPictureHeight = kTextRows * kGlyphHeight;   // 400

struct TextCell {
  std::uint8_t code = 32;
  std::uint8_t foreground = 7;  // 0-15
  std::uint8_t background = 0;  // 0-15
  bool blink = false;
  bool operator==(const TextCell&) const = default;
};

struct TextScreen {
  std::array<TextCell, kTextRows * kTextColumns> cells{};
  int cursorRow = 0;     // 0-24
  int cursorColumn = 0;  // 0-79
  bool cursorVisible = true;
  int border = 0;  // 0-15
  const TextCell& at(int row, int column) const { return cells[static_cast<std::size_t>(row * kTextColumns + column)]; }
  TextCell& at(int row, int column) { return cells[static_cast<std::size_t>(row * kTextColumns + column)]; }
};

// The display's clock: 70 pictures a second; blinking text changes every 16 pictures, the cursor
// every 8.
inline constexpr double kRefreshHz = 70.086;
struct BlinkPhases {
  bool textShown = true;
  bool cursorShown = true;
  bool operator==(const BlinkPhases&) const = default;
};
BlinkPhases blinkPhasesAt(std::int64_t ms);
// The first moment after `ms` at which the phase of blinking text (`text`) or of the cursor
// (`cursor`) changes.
std::int64_t nextBlinkChange(std::int64_t ms, bool text, bool cursor);

// The cursor's scan lines within its cell (0-15): the PC's underline.
inline constexpr int kCursorTop = 13;
inline constexpr int kCursorBottom = 14;

// Paints cells as PC colour numbers into a 720 x 400 picture.
class PicturePainter {
 public:
  explicit PicturePainter(const PcFont& font) : font_(font) {}
  // Paints one cell; the cursor shows in it when `cursor`.
  void paintCell(const TextCell& cell, int row, int column, BlinkPhases phases, bool cursor);
  const std::uint8_t* pixels() const { return picture_.data(); }
  std::uint8_t at(int x, int y) const { return picture_[static_cast<std::size_t>(y * kPictureWidth + x)]; }

 private:
  const PcFont& font_;
  std::vector<std::uint8_t> picture_ = std::vector<std::uint8_t>(kPictureWidth * kPictureHeight, 0);
};

// Where the picture stands in a window of w x h pixels: a whole multiple of 720 x 400 in a
// window, the largest 4:3 picture with a margin in full screen; the rest is the border.
struct Placement {
  int x = 0, y = 0, width = kPictureWidth, height = kPictureHeight;
  bool operator==(const Placement&) const = default;
};
inline constexpr int kWindowMargin = 8;  // the border's width at scale 1
Placement placePicture(int windowWidth, int windowHeight, bool fullscreen);

}  // namespace talvero::window
