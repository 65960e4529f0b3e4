#pragma once
// The 16 colours of the PC's colour display as the terminal is asked to show them: the display's
// own red, green and blue values (dark yellow is brown), the nearest of a 256-colour terminal's
// fixed colours (16 to 255, never the themable first 16), or the terminal's 16 ANSI colours; and
// back, for the window program that shows a terminal's colours as the PC's.
#include <cstdint>

namespace talvero::tty {

enum class ColourMode { ansi16, palette256, direct };

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

Rgb pcRgb(int colour);          // colour 0-15
int nearest256(int colour);     // 16-255
Rgb xterm256Rgb(int index);     // the fixed colours 16-255
int ansiIndex(int colour);      // 0-15: the terminal's own colour for a PC colour
int pcFromAnsi(int ansi);       // 0-15: the PC colour for one of the terminal's own 16
int nearestPc(Rgb rgb);         // 0-15: the PC colour nearest a red, green and blue

}  // namespace talvero::tty
