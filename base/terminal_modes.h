#pragma once
// Every terminal mode the programs set, named once, and the terminal's reset: what the menu and
// setup programs put back when they end and what the shell puts back after every program it
// ran, whatever that program left behind.
#include <algorithm>
#include <array>
#include <string_view>

namespace talvero {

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

// The modes the programs set, each named once. DEC private modes are "ESC [ ? n h" (set) and
// "ESC [ ? n l" (reset); "s" saves a mode's value and "r" puts the saved value back.

// Autowrap (DEC mode 7): off while a program draws, so that the last cell never scrolls.
inline constexpr std::string_view kAutowrapOff = "\x1b[?7l";
inline constexpr std::string_view kAutowrapOn = "\x1b[?7h";
// Line feed (ANSI mode 20, LNM) that moves down only, without a carriage return.
inline constexpr std::string_view kLineFeedOnly = "\x1b[20l";
// The cursor (DEC mode 25).
inline constexpr std::string_view kCursorHidden = "\x1b[?25l";
// The cursor shown: last, so that nothing after it draws where the user does not look.
inline constexpr std::string_view kCursorShown = "\x1b[?25h";
// Synchronized output (DEC mode 2026): the terminal shows a frame once it is whole.
inline constexpr std::string_view kHoldFrame = "\x1b[?2026h";
inline constexpr std::string_view kShowFrame = "\x1b[?2026l";
// Meta and Alt keys sending ESC before the key (metaSendsEscape 1036, altSendsEscape 1039), so
// that Alt+letter is read as the PC's Alt key: saved, set, reset, and put back as saved. Each
// mode in a sequence of its own: some terminals (VTE) ignore a save or restore that names two.
inline constexpr std::string_view kMetaSendsEscapeOn = "\x1b[?1036h";
inline constexpr std::string_view kMetaSendsEscapeOff = "\x1b[?1036l";
inline constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1039h";
inline constexpr std::string_view kAltSendsEscapeOff = "\x1b[?1039l";
inline constexpr std::string_view kMetaKeyModesSave = "\x1b[?1036s\x1b[?1039s";
inline constexpr std::string_view kMetaKeyModesOn =
    JoinedSequence<kMetaSendsEscapeOn, kAltSendsEscapeOn>::value;
inline constexpr std::string_view kMetaKeyModesOff =
    JoinedSequence<kMetaSendsEscapeOff, kAltSendsEscapeOff>::value;
inline constexpr std::string_view kMetaSendsEscapeRestore = "\x1b[?1036r";
inline constexpr std::string_view kAltSendsEscapeRestore = "\x1b[?1039r";
inline constexpr std::string_view kMetaKeyModesRestore =
    JoinedSequence<kMetaSendsEscapeRestore, kAltSendsEscapeRestore>::value;
// The question whether each of the two is set (DECRQM); the answers are "1036;n" and "1039;n".
inline constexpr std::string_view kMetaKeyModesQuestion = "\x1b[?1036$p\x1b[?1039$p";
inline constexpr std::string_view kMetaSendsEscapeNumber = "1036";
inline constexpr std::string_view kAltSendsEscapeNumber = "1039";
// The cursor's shape (DECSCUSR, "ESC [ n SP q"): 0 is the user's own in the terminals where it
// means that (VTE); in xterm it is a blinking block.
inline constexpr std::string_view kCursorShapeDefault = "\x1b[0 q";
// The terminal's 16 colours as configured (OSC 104), when those found are not known: one colour a
// sequence, as some terminals reset only the first named, or none where none is.
inline constexpr std::string_view kPaletteReset =
    "\x1b]104;0\a\x1b]104;1\a\x1b]104;2\a\x1b]104;3\a\x1b]104;4\a\x1b]104;5\a\x1b]104;6\a"
    "\x1b]104;7\a\x1b]104;8\a\x1b]104;9\a\x1b]104;10\a\x1b]104;11\a\x1b]104;12\a"
    "\x1b]104;13\a\x1b]104;14\a\x1b]104;15\a";
// The Linux console's bell: the PC's 800 Hz for 0.22 s while a program runs, and without a
// number its own pitch and duration again; its own palette back.
inline constexpr std::string_view kLinuxConsolePcBell = "\x1b[10;800]\x1b[11;220]";
inline constexpr std::string_view kLinuxConsoleBellReset = "\x1b[10]\x1b[11]";
inline constexpr std::string_view kLinuxConsolePaletteReset = "\x1b]R";

// CAN: ends an escape sequence that a crashed or killed program cut in half.
inline constexpr std::string_view kCancelSequence = "\x18";
// Colours and attributes back to the terminal's own (SGR 0).
inline constexpr std::string_view kAttributesReset = "\x1b[0m";
// Colours and attributes reset, autowrap on.
inline constexpr std::string_view kTextModesReset = JoinedSequence<kAttributesReset, kAutowrapOn>::value;
// What a full-screen program may leave on besides: the alternate character set, insert mode,
// cursor keys and keypad in application mode, every mouse and focus report, bracketed paste.
inline constexpr std::string_view kInputModesReset =
    "\x0f\x1b(B\x1b[4l\x1b[?1l\x1b>"
    "\x1b[?9l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1004l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?2004l";

}  // namespace talvero
