#pragma once
// The keys of the PC keyboard that have no character, and the keystroke each delivers with
// Shift, Ctrl or Alt held.
#include <cstdint>
#include <optional>

#include "console/terminal.h"

namespace talvero::tty {

enum class NamedKey : std::uint8_t {
  home, up, pageUp, left, right, end, down, pageDown, insert, del,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  backTab,
};

// Modifier bits as terminals number them in their sequences (the parameter minus one).
enum Modifier : int { kShift = 1, kAlt = 2, kCtrl = 4 };

// The keystroke of a named key with modifiers; Alt outranks Ctrl, Ctrl outranks Shift, as on
// the PC, where only one of them changes the scan code.
Keystroke pcKeystroke(NamedKey key, int modifiers);

// The function key n (1-12).
inline NamedKey functionKey(int n) { return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 1); }

// The keystroke of Alt and an ASCII character (Alt+A is 0 and 30), when the PC has one.
std::optional<Keystroke> altKeystroke(std::uint8_t ascii);

}  // namespace talvero::tty
