#pragma once
// A real terminal emulator (libvterm) that the renderer's bytes are fed to, read back cell by cell
// as PC cells, for comparison with the screen model.
#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal.h"
#include "console/tty/pc_palette.h"

namespace talvero::tty {

class VtermScreen {
 public:
  struct Shown {
    char32_t character = 0;  // 0 for an empty cell
    int foreground = -1;     // PC colour 0-15; -1 for the terminal's default
    int background = -1;
    bool blink = false;
  };

  VtermScreen(int columns, int rows, bool utf8 = true) : columns_(columns), rows_(rows) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &VtermScreen::onProp;
    callbacks_.sb_pushline = &VtermScreen::onScroll;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~VtermScreen() { vterm_free(vt_); }
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // A dark foreground with the bold intensity shows as its bright partner (the Linux console).
  void brightWhenBold() { vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 1); }
  void resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vt_, rows, columns);
  }

  // Row and column from 1.
  Shown cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    Shown s;
    s.character = c.chars[0];
    s.foreground = colour(c.fg, true);
    s.background = colour(c.bg, false);
    s.blink = c.attrs.blink;
    return s;
  }
  int cursorRow() const { return cursor().row + 1; }
  int cursorColumn() const { return cursor().col + 1; }
  bool cursorVisible() const { return cursorVisible_; }
  int scrolledLines() const { return scrolled_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  VTermPos cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  static int colour(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    // The PC colour asked for: by one of the terminal's 16, by the nearest fixed colour of 256,
    // or by its exact value; -2 for any other colour.
    for (int pc = 0; pc < 16; ++pc) {
      if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16 && c.indexed.idx == ansiIndex(pc)) return pc;
      if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx >= 16 && c.indexed.idx == nearest256(pc)) return pc;
      if (VTERM_COLOR_IS_RGB(&c) && Rgb{c.rgb.red, c.rgb.green, c.rgb.blue} == pcRgb(pc)) return pc;
    }
    return -2;
  }
  static int onProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<VtermScreen*>(user)->cursorVisible_ = value->boolean;
    return 1;
  }
  static int onScroll(int, const VTermScreenCell*, void* user) {
    ++static_cast<VtermScreen*>(user)->scrolled_;
    return 1;
  }

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int columns_, rows_;
  bool cursorVisible_ = true;
  int scrolled_ = 0;
};

}  // namespace talvero::tty
