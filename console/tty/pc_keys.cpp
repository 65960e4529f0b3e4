#include "console/tty/pc_keys.h"

#include <array>
#include <cctype>

namespace talvero::tty {
namespace {

struct Codes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<Codes, 23> kCodes = {{
    {71, 71, 119, 151},   // Home
    {72, 72, 141, 152},   // Up
    {73, 73, 132, 153},   // PgUp
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {79, 79, 117, 159},   // End
    {80, 80, 145, 160},   // Down
    {81, 81, 118, 161},   // PgDn
    {82, 82, 146, 162},   // Ins
    {83, 83, 147, 163},   // Del
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
    {15, 15, 148, 165},   // Shift+Tab (Ctrl+Tab, Alt+Tab)
}};

// Scan codes of the letter keys, A to Z.
constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

Keystroke pcKeystroke(NamedKey key, int modifiers) {
  const Codes& c = kCodes[static_cast<std::size_t>(key)];
  if (modifiers & kAlt) return Keystroke::extended(c.alt);
  if (modifiers & kCtrl) return Keystroke::extended(c.ctrl);
  if (modifiers & kShift) return Keystroke::extended(c.shift);
  return Keystroke::extended(c.plain);
}

std::optional<Keystroke> altKeystroke(std::uint8_t ascii) {
  if (ascii >= 'a' && ascii <= 'z') return Keystroke::extended(kLetterScan[ascii - 'a']);
  if (ascii >= 'A' && ascii <= 'Z') return Keystroke::extended(kLetterScan[ascii - 'A']);
  if (ascii >= '1' && ascii <= '9') return Keystroke::extended(static_cast<std::uint8_t>(120 + ascii - '1'));
  switch (ascii) {
    case '0': return Keystroke::extended(129);
    case '-': return Keystroke::extended(130);
    case '=': return Keystroke::extended(131);
    case '[': return Keystroke::extended(26);
    case ']': return Keystroke::extended(27);
    case ';': return Keystroke::extended(39);
    case '\'': return Keystroke::extended(40);
    case '`': return Keystroke::extended(41);
    case '\\': return Keystroke::extended(43);
    case ',': return Keystroke::extended(51);
    case '.': return Keystroke::extended(52);
    case '/': return Keystroke::extended(53);
    case 8: case 127: return Keystroke::extended(14);
    case 9: return Keystroke::extended(165);
    case 13: return Keystroke::extended(28);
    default: return std::nullopt;
  }
}

}  // namespace talvero::tty
