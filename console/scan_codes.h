#pragma once
// The PC's scan codes of the keys that have no character: the second byte of a key that reads as
// 0 and a code. Shift leaves the cursor keys as they are; Alt moves each of them by 80.
#include <cstdint>

namespace talvero::scan {

inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kBackTab = 15;  // Shift+Tab

inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlInsert = 146;
inline constexpr std::uint8_t kCtrlDelete = 147;
inline constexpr std::uint8_t kCtrlTab = 148;
inline constexpr std::uint8_t kAltTab = 165;

constexpr std::uint8_t alt(std::uint8_t cursorKey) { return cursorKey + 80; }

// F1 to F10 take ten codes in a row, plain, with Shift, with Ctrl and with Alt; F11 and F12 take
// two in a row each way.
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kShiftF1 = 84;
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kAltF11 = 139;

// The code of function key n (1-12) with the given first codes of F1 and F11.
constexpr std::uint8_t functionKeyCode(int n, std::uint8_t first, std::uint8_t eleventh) {
  return static_cast<std::uint8_t>(n <= 10 ? first + n - 1 : eleventh + n - 11);
}
constexpr std::uint8_t f(int n) { return functionKeyCode(n, kF1, kF11); }
constexpr std::uint8_t shiftF(int n) { return functionKeyCode(n, kShiftF1, kShiftF11); }
constexpr std::uint8_t ctrlF(int n) { return functionKeyCode(n, kCtrlF1, kCtrlF11); }
constexpr std::uint8_t altF(int n) { return functionKeyCode(n, kAltF1, kAltF11); }

// The function key (1-10) of a code without a modifier; 0 for any other code.
constexpr int plainFunctionKey(std::uint8_t code) {
  return code >= f(1) && code <= f(10) ? code - kF1 + 1 : 0;
}

// The function key (1-10) of a code with or without Shift, Ctrl or Alt; 0 for any other code.
constexpr int functionKeyOf(std::uint8_t code) {
  if (const int key = plainFunctionKey(code); key != 0) return key;
  if (code >= shiftF(1) && code <= altF(10)) return (code - kShiftF1) % 10 + 1;
  return 0;
}

}  // namespace talvero::scan
