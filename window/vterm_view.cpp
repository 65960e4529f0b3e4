#include "window/vterm_view.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "base/cp437.h"
#include "console/tty/pc_palette.h"

namespace talvero::window {
namespace {

// A terminal colour as a PC colour: one of the terminal's 16 by its number, one of 256 or a
// colour given as red, green and blue by the PC colour nearest it.
int pcColour(const VTermColor& c, int byDefault) {
  // The default flags are tested first because a default colour also carries an ordinary indexed
  // or RGB value, which would otherwise be used.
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
    // Counting down lets the lowest code win if two codes share a character, since later
    // assignments overwrite earlier ones.
    for (int c = 254; c >= 1; --c) m[talvero::cp437ToUnicode(static_cast<std::uint8_t>(c))] = static_cast<std::uint8_t>(c);
    return m;
  }();
  return codes;
}

std::uint8_t codeOf(std::uint32_t ch) {
  if (ch == 0) return 32;
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);  // the code page's ASCII
  const auto& m = codesByCharacter();
  auto it = m.find(static_cast<char32_t>(ch));
  if (it != m.end()) return it->second;
  if (auto c = talvero::unicodeToCp437(static_cast<char32_t>(ch))) return *c;
  return '?';
}

// The rectangle lies within the screen.
bool onScreen(const VTermRect& r) {
  return r.start_row >= 0 && r.start_col >= 0 && r.start_row <= r.end_row && r.start_col <= r.end_col &&
         r.end_row <= kTextRows && r.end_col <= kTextColumns;
}

}  // namespace

std::string borderSequence(int colour) {
  return "\x1b]" + std::to_string(kBorderSequence) + ";" + std::to_string(colour) + "\a";
}

struct VtermView::StateCallbacks {
  static int onGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    auto* self = static_cast<VtermView*>(user);
    if (pos.row < 0 || pos.row >= kTextRows || pos.col < 0 || pos.col >= kTextColumns) return 1;
    Cells& cells = self->cells();
    const std::size_t at = static_cast<std::size_t>(pos.row * kTextColumns + pos.col);
    StateCell cell = self->pen_;
    cell.code = codeOf(info->chars[0]);
    cells[at] = cell;
    // The second column of a wide character shows nothing of its own.
    cell.code = 32;
    for (int i = 1; i < info->width && pos.col + i < kTextColumns; ++i) cells[at + static_cast<std::size_t>(i)] = cell;
    self->dirty_ = true;
    return 1;
  }

  static int onMoveCursor(VTermPos, VTermPos, int, void* user) {
    static_cast<VtermView*>(user)->dirty_ = true;
    return 1;
  }

  static int onMoveRect(VTermRect dest, VTermRect src, void* user) {
    auto* self = static_cast<VtermView*>(user);
    const int rows = dest.end_row - dest.start_row;
    const int columns = dest.end_col - dest.start_col;
    if (!onScreen(dest) || !onScreen(src) || rows != src.end_row - src.start_row ||
        columns != src.end_col - src.start_col || rows == 0 || columns == 0)
      return 1;
    Cells& cells = self->cells();
    // Row by row in the order that never overwrites a row still to be moved.
    const bool upward = dest.start_row <= src.start_row;
    for (int i = 0; i < rows; ++i) {
      const int k = upward ? i : rows - 1 - i;
      std::memmove(&cells[static_cast<std::size_t>((dest.start_row + k) * kTextColumns + dest.start_col)],
                   &cells[static_cast<std::size_t>((src.start_row + k) * kTextColumns + src.start_col)],
                   static_cast<std::size_t>(columns) * sizeof(StateCell));
    }
    self->dirty_ = true;
    return 1;
  }

  // Erased cells take the pen's colours, as a terminal that erases in the background colour does.
  static int onErase(VTermRect rect, int, void* user) {
    auto* self = static_cast<VtermView*>(user);
    if (!onScreen(rect)) return 1;
    Cells& cells = self->cells();
    StateCell blank = self->pen_;
    blank.code = 32;
    for (int r = rect.start_row; r < rect.end_row; ++r) {
      const auto row = cells.begin() + r * kTextColumns;
      std::fill(row + rect.start_col, row + rect.end_col, blank);
    }
    self->dirty_ = true;
    return 1;
  }

  static int onInitPen(void* user) {
    static_cast<VtermView*>(user)->pen_ = StateCell{};
    return 1;
  }

  static int onPenAttribute(VTermAttr attribute, VTermValue* value, void* user) {
    StateCell& pen = static_cast<VtermView*>(user)->pen_;
    switch (attribute) {
      case VTERM_ATTR_FOREGROUND: pen.foreground = static_cast<std::uint8_t>(pcColour(value->color, 7)); break;
      case VTERM_ATTR_BACKGROUND: pen.background = static_cast<std::uint8_t>(pcColour(value->color, 0)); break;
      case VTERM_ATTR_REVERSE: pen.reverse = value->boolean ? 1 : 0; break;
      case VTERM_ATTR_BLINK: pen.blink = value->boolean ? 1 : 0; break;
      default: break;
    }
    return 1;
  }

  static int onBell(void* user) {
    ++static_cast<VtermView*>(user)->beeps_;
    return 1;
  }

  static int onProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermView*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      self->screen_.cursorVisible = value->boolean != 0;
      self->dirty_ = true;
    } else if (prop == VTERM_PROP_ALTSCREEN) {
      self->alternate_ = value->boolean != 0;
      self->dirty_ = true;
    }
    return 1;
  }
};

VtermView::VtermView() {
  vt_ = vterm_new(kTextRows, kTextColumns);
  vterm_set_utf8(vt_, 1);
  state_ = vterm_obtain_state(vt_);
  static const VTermStateCallbacks callbacks = [] {
    VTermStateCallbacks c{};
    c.putglyph = &StateCallbacks::onGlyph;
    c.movecursor = &StateCallbacks::onMoveCursor;
    // Without a scroll of its own the state scrolls by moving and erasing rectangles.
    c.moverect = &StateCallbacks::onMoveRect;
    c.erase = &StateCallbacks::onErase;
    c.initpen = &StateCallbacks::onInitPen;
    c.setpenattr = &StateCallbacks::onPenAttribute;
    c.settermprop = &StateCallbacks::onProp;
    c.bell = &StateCallbacks::onBell;
    return c;
  }();
  vterm_state_set_callbacks(state_, &callbacks, this);
  vterm_output_set_callback(vt_, &VtermView::onOutput, this);
  vterm_state_reset(state_, 1);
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

// The reference is to the view's own screen, whose contents change with later calls of feed and
// screen.
const TextScreen& VtermView::screen() {
  if (dirty_) readCells();
  return screen_;
}

void VtermView::readCells() {
  dirty_ = false;
  const Cells& shown = cells();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const StateCell& c = shown[i];
    TextCell& t = screen_.cells[i];
    t.code = c.code;
    t.foreground = c.reverse ? c.background : c.foreground;
    t.background = c.reverse ? c.foreground : c.background;
    t.blink = c.blink != 0;
  }
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  screen_.cursorRow = std::clamp(pos.row, 0, kTextRows - 1);
  screen_.cursorColumn = std::clamp(pos.col, 0, kTextColumns - 1);
}

// Runs inside the library's write, so a reply goes out before feed returns; without a receiver it
// is dropped.
void VtermView::onOutput(const char* bytes, std::size_t length, void* user) {
  auto* self = static_cast<VtermView*>(user);
  if (self->reply_) self->reply_(std::string_view(bytes, length));
}

}  // namespace talvero::window
