/*
 * Turns keys into the extended keystrokes a PC keyboard delivers, by table lookup. Named keys
 * index kCodes, whose rows hold one code for each modifier state, and pcKeystroke picks the
 * column. Characters typed with Alt go through altKeystroke instead, which uses the letter table,
 * a run of digit codes and a switch for the rest. Both tables are indexed by position, so their
 * order must match NamedKey and the alphabet.
 */
#include "console/tty/pc_keys.h"

#include <array>
#include <cctype>

#include "console/scan_codes.h"

namespace talvero::tty {
namespace {

struct Codes {
  std::uint8_t plain, shift, ctrl, alt;
};

using namespace scan;

// Shift has no code of its own on these keys, so the plain one is given for both.
constexpr Codes cursorKey(std::uint8_t plain, std::uint8_t ctrl) {
  return {plain, plain, ctrl, alt(plain)};
}
constexpr Codes functionKeyCodes(int n) { return {f(n), shiftF(n), ctrlF(n), altF(n)}; }

// In the order of NamedKey.
constexpr std::array<Codes, 23> kCodes = {{
    cursorKey(kHome, kCtrlHome),         cursorKey(kUp, kCtrlUp),
    cursorKey(kPageUp, kCtrlPageUp),     cursorKey(kLeft, kCtrlLeft),
    cursorKey(kRight, kCtrlRight),       cursorKey(kEnd, kCtrlEnd),
    cursorKey(kDown, kCtrlDown),         cursorKey(kPageDown, kCtrlPageDown),
    cursorKey(kInsert, kCtrlInsert),     cursorKey(kDelete, kCtrlDelete),
    functionKeyCodes(1),  functionKeyCodes(2),  functionKeyCodes(3),  functionKeyCodes(4),
    functionKeyCodes(5),  functionKeyCodes(6),  functionKeyCodes(7),  functionKeyCodes(8),
    functionKeyCodes(9),  functionKeyCodes(10), functionKeyCodes(11), functionKeyCodes(12),
    {kBackTab, kBackTab, kCtrlTab, kAltTab},
}};

// Scan codes of the letter keys, A to Z.
constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

Keystroke pcKeystroke(NamedKey key, int modifiers) {
  const Codes& c = kCodes[static_cast<std::size_t>(key)];
  // Tested in order of rank: modifiers 6 (Alt and Ctrl) gives the Alt code, and 5 (Shift and Ctrl)
  // the Ctrl code.
  if (modifiers & kAlt) return Keystroke::extended(c.alt);
  if (modifiers & kCtrl) return Keystroke::extended(c.ctrl);
  if (modifiers & kShift) return Keystroke::extended(c.shift);
  return Keystroke::extended(c.plain);
}

std::optional<Keystroke> altKeystroke(std::uint8_t ascii) {
  // Both cases of a letter give the same code, as the key is the same: 'q' and 'Q' are entry 16,
  // scan code 16.
  if (ascii >= 'a' && ascii <= 'z') return Keystroke::extended(kLetterScan[ascii - 'a']);
  if (ascii >= 'A' && ascii <= 'Z') return Keystroke::extended(kLetterScan[ascii - 'A']);
  // The digits run from 120 for '1' to 128 for '9'; '0' follows them with 129, as on the
  // keyboard's top row.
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
    case 9: return Keystroke::extended(kAltTab);
    case 13: return Keystroke::extended(28);
    // Characters not listed, such as '!', have no Alt keystroke here, and the caller gets an empty
    // optional.
    default: return std::nullopt;
  }
}

}  // namespace talvero::tty
