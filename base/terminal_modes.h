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
// The Meta and Alt key modes (metaSendsEscape, altSendsEscape) kept and put back, each mode in a
// sequence of its own: some terminals ignore a save or restore that names two.
inline constexpr std::string_view kKeyModesSave = "\x1b[?1036s\x1b[?1039s";
inline constexpr std::string_view kKeyModesBack = "\x1b[?1036r\x1b[?1039r";
// The cursor's shape as the user chose it, in the terminals where shape 0 means that (VTE); in
// xterm it is a blinking block.
inline constexpr std::string_view kCursorShapeDefault = "\x1b[0 q";
// The terminal's 16 colours as configured, when those found are not known: one colour a sequence,
// as some terminals reset only the first named, or none where none is.
inline constexpr std::string_view kPaletteReset =
    "\x1b]104;0\a\x1b]104;1\a\x1b]104;2\a\x1b]104;3\a\x1b]104;4\a\x1b]104;5\a\x1b]104;6\a"
    "\x1b]104;7\a\x1b]104;8\a\x1b]104;9\a\x1b]104;10\a\x1b]104;11\a\x1b]104;12\a"
    "\x1b]104;13\a\x1b]104;14\a\x1b]104;15\a";
// The Linux console's own bell (its default pitch and duration) and its own palette back.
inline constexpr std::string_view kLinuxConsoleBellReset = "\x1b[10]\x1b[11]";
inline constexpr std::string_view kLinuxConsolePaletteReset = "\x1b]R";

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
