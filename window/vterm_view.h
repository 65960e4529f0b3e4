#pragma once
// The child's output decoded by libvterm into the display's cells: characters back to code page
// 437, terminal colours back to PC colours, and the two things a plain terminal has no place
// for: the beep (BEL) and the border colour, which the programs' renderer sends only to this
// window as ESC ] 7701 ; N BEL (N the colour 0-15). The sequence is swallowed here. Operating
// system commands (ESC ] ... BEL or ESC \) are gathered whole before libvterm sees them, since
// it does not join one that arrives in pieces. Everything else reaches libvterm through the guard
// (vterm_guard.h), in pieces of a bounded size: the library's work for one call grows with it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "window/pc_display.h"
#include "window/vterm_guard.h"

struct VTerm;
struct VTermScreen;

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
  static int onBell(void* user);
  static int onProp(int prop, void* value, void* user);
  void command(std::string_view text);
  // Hands bytes to the library, through the guard and in bounded pieces.
  void pass(std::string_view bytes);
  static void onOutput(const char* bytes, std::size_t length, void* user);
  void readCells();

  VTerm* vt_;
  VTermScreen* vs_;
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
