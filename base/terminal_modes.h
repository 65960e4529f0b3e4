#pragma once
// The terminal's reset, written once: what the menu and setup programs put back when they end and
// what the shell puts back after every program it ran, whatever that program left behind.
#include <algorithm>
#include <array>
#include <string_view>

namespace talvero {

// CAN: ends an escape sequence that a crashed or killed program cut in half.
inline constexpr std::string_view kCancelSequence = "\x18";
// Colours and attributes reset, autowrap on.
inline constexpr std::string_view kTextModesReset = "\x1b[0m\x1b[?7h";
// The cursor shown: last, so that nothing after it draws where the user does not look.
inline constexpr std::string_view kCursorShown = "\x1b[?25h";
// What a full-screen program may leave on besides: the alternate character set, insert mode,
// cursor keys and keypad in application mode, every mouse and focus report, bracketed paste.
inline constexpr std::string_view kInputModesReset =
    "\x0f\x1b(B\x1b[4l\x1b[?1l\x1b>"
    "\x1b[?9l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1004l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?2004l";

// The parts one after the other, as one constant.
template <const std::string_view&... parts>
struct JoinedSequence {
  static constexpr auto bytes = [] {
    std::array<char, (parts.size() + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += parts.size()), ...);
    return out;
  }();
  static constexpr std::string_view value{bytes.data(), bytes.size()};
};

}  // namespace talvero
