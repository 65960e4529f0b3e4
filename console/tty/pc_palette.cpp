#include "console/tty/pc_palette.h"

#include <array>

namespace talvero::tty {
namespace {

constexpr std::array<Rgb, 16> kPc = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// The PC numbers its colours blue-green-red from bit 0; the terminal red-green-blue. Swapping
// bits 0 and 2 turns either order into the other, so the one table serves both ways.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

constexpr int distance(Rgb a, Rgb b) {
  const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

constexpr Rgb fixedColour(int index) {
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  const int i = index - 16;
  return {kCubeLevels[static_cast<std::size_t>(i / 36)], kCubeLevels[static_cast<std::size_t>(i / 6 % 6)],
          kCubeLevels[static_cast<std::size_t>(i % 6)]};
}

// Worked out by the compiler: a program that starts often does not search 240 colours 16 times.
constexpr std::array<int, 16> kNearest256 = [] {
  std::array<int, 16> nearest{};
  for (std::size_t colour = 0; colour < 16; ++colour) {
    int best = 16;
    for (int index = 16; index < 256; ++index) {
      if (distance(fixedColour(index), kPc[colour]) < distance(fixedColour(best), kPc[colour])) best = index;
    }
    nearest[colour] = best;
  }
  return nearest;
}();

}  // namespace

Rgb pcRgb(int colour) { return kPc[static_cast<std::size_t>(colour & 15)]; }

Rgb xterm256Rgb(int index) { return fixedColour(index); }

int nearest256(int colour) { return kNearest256[static_cast<std::size_t>(colour & 15)]; }

// Bit 3, the bright bit, is the same in both orders: PC colour 12 becomes 1 + 8 = 9.
int ansiIndex(int colour) { return kPcToAnsi[colour & 7] + (colour & 8); }

int pcFromAnsi(int ansi) { return kPcToAnsi[ansi & 7] + (ansi & 8); }

int nearestPc(Rgb rgb) {
  int best = 0;
  for (int colour = 1; colour < 16; ++colour) {
    if (distance(rgb, kPc[static_cast<std::size_t>(colour)]) < distance(rgb, kPc[static_cast<std::size_t>(best)])) {
      best = colour;
    }
  }
  return best;
}

}  // namespace talvero::tty
