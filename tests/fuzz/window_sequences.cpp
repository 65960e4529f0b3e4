// Fuzzes the guard and the terminal library together with what a program's output is made of,
// rather than with loose bytes: each input byte picks a piece (a character of each kind, a
// control, an escape, a control sequence with chosen parameters, a mode, margins, a string) and
// the bytes after it fill it in. The output goes, in pieces cut where the input says, through the
// guard to the library's terminal state as the window runs it, whose every glyph, moved or erased
// rectangle and (after each piece) its own cursor, not the clamped one the display shows, must
// lie on the screen; and into the window's view itself, whose screen must read back whole.
#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "window/pc_display.h"
#include "window/vterm_guard.h"
#include "window/vterm_view.h"

using namespace talvero::window;

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <std::size_t N>
  const char* pick(const char* const (&table)[N]) {
    return table[byte() % N];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A parameter: the edges of the screen and of the library's arrays, and beyond.
std::string parameter(Input& in) {
  static const char* const kValues[] = {"",  "0",  "1",  "2",  "3",   "5",   "7",     "8",
                                        "9", "10", "16", "23", "24",  "25",  "26",    "78",
                                        "79", "80", "81", "127", "255", "256", "65535", "99999999"};
  const unsigned b = in.byte();
  if (b < 200) return kValues[b % (sizeof kValues / sizeof kValues[0])];
  return std::to_string(in.byte());
}

std::string controlSequence(Input& in) {
  static const char* const kFinals[] = {"@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                                        "K", "L", "M", "P", "S", "T", "X", "Z", "`", "a", "b",
                                        "c", "d", "e", "f", "g", "h", "l", "m", "n", "q", "r",
                                        "s", "t", "u", "x", " q", "\"q", "!p", "$p", "'}", "'~"};
  static const char* const kMarkers[] = {"", "", "", "?", ">", "=", "<"};
  std::string s = "\x1b[";
  s += in.pick(kMarkers);
  const unsigned count = in.byte() % 6;
  for (unsigned i = 0; i < count; ++i) {
    if (i > 0) s += in.byte() % 8 == 0 ? ':' : ';';
    s += parameter(in);
  }
  s += in.pick(kFinals);
  return s;
}

std::string mode(Input& in) {
  static const char* const kModes[] = {"4",    "20",   "34",   "?1",    "?3",    "?5",
                                       "?6",   "?7",   "?12",  "?25",   "?47",   "?69",
                                       "?1000", "?1002", "?1006", "?1047", "?1048", "?1049",
                                       "?2004", "?4;6;69", "4;20"};
  return std::string("\x1b[") + in.pick(kModes) + (in.byte() % 3 == 0 ? "l" : "h");
}

std::string margins(Input& in) {
  // Top and bottom, or (with the left and right margin mode on) left and right.
  std::string s = in.byte() % 2 ? "\x1b[?69h\x1b[" : "\x1b[";
  s += parameter(in) + ";" + parameter(in);
  s += in.byte() % 2 ? "s" : "r";
  return s;
}

std::string character(Input& in) {
  static const char* const kCharacters[] = {
      "A", "z", " ", "~", "\xc3\xa9" /* e acute */, "\xc2\xa3" /* pound */,
      "\xe2\x94\x80" /* box line */, "\xe4\xb8\x80" /* wide */, "\xef\xbc\xa1" /* wide A */,
      "\xcc\x81" /* combining acute */, "\xe2\x80\x8b" /* zero width */,
      "\xf0\x9f\x98\x80" /* wide, four bytes */, "\xef\xbf\xbd", "\xe2\x96\x88"};
  const unsigned b = in.byte();
  if (b < 160) return in.pick(kCharacters);
  if (b < 200) {  // a C1 control as a UTF-8 character
    const char c1[] = {'\xc2', static_cast<char>(0x80 + in.byte() % 32), 0};
    return c1;
  }
  if (b < 230) return std::string(1, static_cast<char>(0x80 + in.byte() % 128));  // a loose byte
  return std::string(1 + in.byte() % 90, static_cast<char>('!' + in.byte() % 94));  // a run
}

std::string control(Input& in) {
  using namespace std::string_view_literals;
  static constexpr std::string_view kControls[] = {"\b"sv,   "\t"sv,   "\n"sv,   "\v"sv,   "\f"sv,
                                                   "\r"sv,   "\x0e"sv, "\x0f"sv, "\a"sv,   "\x18"sv,
                                                   "\x1a"sv, "\x1b"sv, "\x7f"sv, "\0"sv,   "\x05"sv};
  return std::string(kControls[in.byte() % (sizeof kControls / sizeof kControls[0])]);
}

std::string escape(Input& in) {
  static const char* const kEscapes[] = {"\x1b" "7", "\x1b" "8", "\x1b" "D", "\x1b" "E", "\x1b" "M",
                                         "\x1b" "H", "\x1b" "c", "\x1b#8", "\x1b(0", "\x1b(B",
                                         "\x1b)0", "\x1b*0", "\x1b+0", "\x1b=", "\x1b>", "\x1bn",
                                         "\x1bo", "\x1bN", "\x1bO", "\x1b~", "\x1b}", "\x1b|",
                                         "\x1b#3", "\x1b#6", "\x1b%G", "\x1b%@", "\x1b" " F"};
  return in.pick(kEscapes);
}

std::string string(Input& in) {
  static const char* const kStrings[] = {"\x1b]0;title\a", "\x1b]2;t\x1b\\", "\x1bP$qm\x1b\\",
                                         "\x1bP$q\"q\x1b\\", "\x1bP$qr\x1b\\", "\x1bP$qs\x1b\\",
                                         "\x1bP$q q\x1b\\", "\x1b]", "\x1bP", "\x1b_x\x1b\\",
                                         "\x1b^x\x1b\\", "\x1bXx\x1b\\", "\x1b]10;?\a"};
  return in.pick(kStrings);
}

std::string piece(Input& in) {
  switch (in.byte() % 10) {
    case 0:
    case 1:
    case 2: return character(in);
    case 3: return control(in);
    case 4: return escape(in);
    case 5:
    case 6: return controlSequence(in);
    case 7: return mode(in);
    case 8: return margins(in);
    default: return string(in);
  }
}

bool onScreen(const VTermRect& r) {
  return r.start_row >= 0 && r.start_col >= 0 && r.start_row <= r.end_row && r.start_col <= r.end_col &&
         r.end_row <= kTextRows && r.end_col <= kTextColumns;
}

// The library's terminal state as the window runs it (no screen of the library's own), with
// callbacks that end the run when the state hands over a place off the screen.
VTerm* strictState() {
  VTerm* vt = vterm_new(kTextRows, kTextColumns);
  vterm_set_utf8(vt, 1);
  VTermState* state = vterm_obtain_state(vt);
  static const VTermStateCallbacks callbacks = [] {
    VTermStateCallbacks c{};
    c.putglyph = [](VTermGlyphInfo* info, VTermPos pos, void*) {
      if (pos.row < 0 || pos.row >= kTextRows || pos.col < 0 || pos.col >= kTextColumns ||
          info->width < 0 || info->width > 2)
        std::abort();
      return 1;
    };
    c.moverect = [](VTermRect dest, VTermRect src, void*) {
      if (!onScreen(dest) || !onScreen(src)) std::abort();
      return 1;
    };
    c.erase = [](VTermRect rect, int, void*) {
      if (!onScreen(rect)) std::abort();
      return 1;
    };
    return c;
  }();
  vterm_state_set_callbacks(state, &callbacks, nullptr);
  vterm_output_set_callback(vt, [](const char*, std::size_t, void*) {}, nullptr);
  vterm_state_reset(state, 1);
  return vt;
}

void checkCursor(VTerm* vt) {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  if (pos.row < 0 || pos.row >= kTextRows || pos.col < 0 || pos.col >= kTextColumns) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  std::string program;
  while (!in.empty() && program.size() < 8192) program += piece(in);
  // Run by hand on an input with TALVERO_SHOW_OUTPUT set, the target prints what it stands for.
  if (std::getenv("TALVERO_SHOW_OUTPUT")) {
    for (const char ch : program) {
      const auto c = static_cast<unsigned char>(ch);
      if (c >= 0x20 && c < 0x7F && c != '\\')
        std::fputc(c, stderr);
      else
        std::fprintf(stderr, "\\x%02x", c);
    }
    std::fputc('\n', stderr);
  }

  // Pieces of the output as reads of the child's output would cut it: through the guard into the
  // strict state, and into the window's own view (guard, state and the cells it keeps).
  const std::size_t step = 1 + (size > 0 ? data[0] % 61 : 0);
  VTerm* vt = strictState();
  VtermGuard guard;
  std::string guarded;
  VtermView view;
  view.onReply([](std::string_view) {});
  for (std::size_t at = 0; at < program.size(); at += step) {
    const std::string_view piece = std::string_view(program).substr(at, step);
    guarded.clear();
    guard.filter(piece, guarded);
    if (!guarded.empty()) vterm_input_write(vt, guarded.data(), guarded.size());
    checkCursor(vt);
    view.feed(piece);
  }
  vterm_free(vt);
  const TextScreen& shown = view.screen();
  if (shown.border < 0 || shown.border > 15) std::abort();
  for (const TextCell& cell : shown.cells) {
    if (cell.foreground > 15 || cell.background > 15) std::abort();
  }
  return 0;
}
