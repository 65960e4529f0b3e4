#pragma once
// The child's output decoded by libvterm into the display's cells: characters back to code page
// 437, terminal colours back to PC colours, and the two things a plain terminal has no place
// for: the beep (BEL) and the border colour, which the programs' renderer sends only to this
// window as ESC ] 7701 ; N BEL (N the colour 0-15). The sequence is swallowed here. Operating
// system commands (ESC ] ... BEL or ESC \) are gathered whole before libvterm sees them, since
// it does not join one that arrives in pieces. Everything else reaches libvterm through the guard
// (vterm_guard.h), in pieces of a bounded size: the library's work for one call grows with it.
//
// Only the library's parser and terminal state are used; the cells are kept here, as the PC's
// (a code, two colours, blink and reverse in four bytes), so that a line that scrolls the screen
// moves 8 kB and not the library's forty bytes a cell, and a flood costs little more than its
// parsing. Every rectangle the state asks to move or erase is checked against the screen.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "window/pc_display.h"
#include "window/vterm_guard.h"

struct VTerm;
struct VTermState;

namespace talvero::window {

// The private sequence's number, and the bytes that set border colour n.
inline constexpr int kBorderSequence = 7701;
std::string borderSequence(int colour);

class VtermView {
 public:
  VtermView();
  ~VtermView();
  VtermView(const VtermView&) = delete;
  VtermView& operator=(const VtermView&) = delete;

  void feed(std::string_view bytes);
  // What the display shows now.
  const TextScreen& screen();
  // BELs received since the last call.
  int takeBeeps();
  // The terminal's answers to queries, to be sent back to the child.
  void onReply(std::function<void(std::string_view)> reply) { reply_ = std::move(reply); }

 private:
  // A cell as the state leaves it: the colours as the pen gave them, reverse video not applied.
  struct StateCell {
    std::uint8_t code = 32;
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    std::uint8_t reverse : 1 = 0;
    std::uint8_t blink : 1 = 0;
  };
  using Cells = std::array<StateCell, kTextRows * kTextColumns>;

  struct StateCallbacks;  // the state's callbacks, which keep the cells
  friend struct StateCallbacks;
  void command(std::string_view text);
  // Hands bytes to the library, through the guard and in bounded pieces.
  void pass(std::string_view bytes);
  static void onOutput(const char* bytes, std::size_t length, void* user);
  void readCells();
  Cells& cells() { return buffers_[alternate_ ? 1 : 0]; }

  VTerm* vt_;
  VTermState* state_;
  std::array<Cells, 2> buffers_{};  // the main screen and the alternate one
  bool alternate_ = false;
  StateCell pen_;
  TextScreen screen_;
  bool dirty_ = true;
  int beeps_ = 0;
  // An operating system command being gathered (from its ESC ]), or an Esc that may start one.
  std::string pending_;
  VtermGuard guard_;
  std::string guarded_;
  std::function<void(std::string_view)> reply_;
};

}  // namespace talvero::window
