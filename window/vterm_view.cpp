#include "window/vterm_view.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <map>

#include "base/cp437.h"
#include "console/tty/pc_palette.h"

namespace talvero::window {
namespace {

// A terminal colour as a PC colour: one of the terminal's 16 by its number, one of 256 or a
// colour given as red, green and blue by the PC colour nearest it.
int pcColour(const VTermColor& c, int byDefault) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return byDefault;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    const int i = c.indexed.idx;
    return i < 16 ? tty::pcFromAnsi(i) : tty::nearestPc(tty::xterm256Rgb(i));
  }
  return tty::nearestPc(tty::Rgb{c.rgb.red, c.rgb.green, c.rgb.blue});
}

// The code page's code for each character its glyphs show (0 and 255 show as blanks).
const std::map<char32_t, std::uint8_t>& codesByCharacter() {
  static const std::map<char32_t, std::uint8_t> codes = [] {
    std::map<char32_t, std::uint8_t> m;
    for (int c = 254; c >= 1; --c) m[talvero::cp437ToUnicode(static_cast<std::uint8_t>(c))] = static_cast<std::uint8_t>(c);
    return m;
  }();
  return codes;
}

std::uint8_t codeOf(std::uint32_t ch) {
  if (ch == 0) return 32;
  const auto& m = codesByCharacter();
  auto it = m.find(static_cast<char32_t>(ch));
  if (it != m.end()) return it->second;
  if (auto c = talvero::unicodeToCp437(static_cast<char32_t>(ch))) return *c;
  return '?';
}

}  // namespace

std::string borderSequence(int colour) {
  return "\x1b]" + std::to_string(kBorderSequence) + ";" + std::to_string(colour) + "\a";
}

VtermView::VtermView() {
  vt_ = vterm_new(kTextRows, kTextColumns);
  vterm_set_utf8(vt_, 1);
  vs_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.bell = &VtermView::onBell;
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return VtermView::onProp(static_cast<int>(prop), value, user);
    };
    return c;
  }();
  vterm_screen_set_callbacks(vs_, &callbacks, this);
  vterm_output_set_callback(vt_, &VtermView::onOutput, this);
  vterm_screen_enable_altscreen(vs_, 1);
  vterm_screen_reset(vs_, 1);
}

VtermView::~VtermView() { vterm_free(vt_); }

namespace {

// Longer than any command this window takes; a longer one is passed on as it comes.
constexpr std::size_t kLongestCommand = 256;
// The most bytes the library is given in one call.
constexpr std::size_t kPieceBytes = 4096;

}  // namespace

void VtermView::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  dirty_ = true;
  std::size_t from = 0;  // the start of the bytes not yet passed on
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (pending_.empty()) {
      if (c == '\x1b') {
        pass(bytes.substr(from, i - from));
        pending_ = c;
        from = i + 1;
      }
      continue;
    }
    pending_ += c;
    from = i + 1;
    if (pending_.size() == 2 && c != ']') {  // an Esc that starts something else
      pass(pending_);
      pending_.clear();
      continue;
    }
    const bool bel = c == '\a';
    const bool st = c == '\\' && pending_.size() >= 2 && pending_[pending_.size() - 2] == '\x1b';
    const bool cancelled = c == '\x18' || c == '\x1a';
    if (bel || st) {
      const std::size_t end = pending_.size() - (bel ? 1 : 2);
      command(std::string_view(pending_).substr(2, end - 2));
      pending_.clear();
    } else if (cancelled || pending_.size() > kLongestCommand) {
      pass(pending_);
      pending_.clear();
    }
  }
  if (pending_.empty()) pass(bytes.substr(from));
}

void VtermView::pass(std::string_view bytes) {
  if (bytes.empty()) return;
  guarded_.clear();
  guard_.filter(bytes, guarded_);
  for (std::size_t at = 0; at < guarded_.size();) {
    std::size_t n = std::min(kPieceBytes, guarded_.size() - at);
    // Never a character cut in two: the library joins the two halves with what comes between.
    while (at + n < guarded_.size() && n > 1 &&
           (static_cast<unsigned char>(guarded_[at + n]) & 0xC0) == 0x80)
      --n;
    vterm_input_write(vt_, guarded_.data() + at, n);
    at += n;
  }
}

void VtermView::command(std::string_view text) {
  const std::string prefix = std::to_string(kBorderSequence) + ";";
  if (text.substr(0, prefix.size()) != prefix) {
    pass("\x1b]" + std::string(text) + "\a");
    return;
  }
  const std::string_view n = text.substr(prefix.size());
  if (n.empty() || n.size() > 2) return;
  int colour = 0;
  for (char ch : n) {
    if (ch < '0' || ch > '9') return;
    colour = colour * 10 + (ch - '0');
  }
  if (colour <= 15) screen_.border = colour;
}

int VtermView::takeBeeps() {
  const int n = beeps_;
  beeps_ = 0;
  return n;
}

const TextScreen& VtermView::screen() {
  if (dirty_) readCells();
  return screen_;
}

void VtermView::readCells() {
  dirty_ = false;
  for (int r = 0; r < kTextRows; ++r) {
    for (int c = 0; c < kTextColumns; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(vs_, VTermPos{r, c}, &cell);
      TextCell& t = screen_.at(r, c);
      t.code = codeOf(cell.chars[0]);
      int fg = pcColour(cell.fg, 7);
      int bg = pcColour(cell.bg, 0);
      if (cell.attrs.reverse) std::swap(fg, bg);
      t.foreground = static_cast<std::uint8_t>(fg);
      t.background = static_cast<std::uint8_t>(bg);
      t.blink = cell.attrs.blink != 0;
    }
  }
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  screen_.cursorRow = std::clamp(pos.row, 0, kTextRows - 1);
  screen_.cursorColumn = std::clamp(pos.col, 0, kTextColumns - 1);
}

int VtermView::onBell(void* user) {
  ++static_cast<VtermView*>(user)->beeps_;
  return 1;
}

int VtermView::onProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtermView*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    self->screen_.cursorVisible = static_cast<VTermValue*>(value)->boolean != 0;
    self->dirty_ = true;
  }
  return 1;
}

void VtermView::onOutput(const char* bytes, std::size_t length, void* user) {
  auto* self = static_cast<VtermView*>(user);
  if (self->reply_) self->reply_(std::string_view(bytes, length));
}

}  // namespace talvero::window
