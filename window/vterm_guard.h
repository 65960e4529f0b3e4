#pragma once
// What stands between a program's output and the terminal library: the control sequences that the
// library mishandles (memory written past its arrays, a loop that never ends) are dropped whole
// before it sees them, and so is the one kind of character it mishandles (a C1 control written in
// UTF-8); everything else passes unchanged and in order. The rules are in vterm_guard.cpp.
// Sequences may arrive in pieces; the guard keeps what it needs.
#include <cstddef>
#include <string>
#include <string_view>

namespace talvero::window {

// What the guard knows of a control sequence (ESC [ ... final) when its final byte comes.
struct ControlSequence {
  int parameters = 1;          // fields separated by ';' or ':'
  bool privateMarker = false;  // '<', '=', '>' or '?' among the parameter bytes
  int intermediates = 0;       // bytes 0x20 to 0x2F before the final
  char final = 0;
  bool afterCharacter = false;  // the sequence came right after a printed ASCII character
};

class VtermGuard {
 public:
  // Appends to `out` what of `in` may reach the library.
  void filter(std::string_view in, std::string& out);
  // Why a sequence is dropped; nothing when it may pass.
  static const char* refusal(const ControlSequence& sequence);

 private:
  enum class State { ground, escape, string, sequence, skipping };
  State state_ = State::ground;
  std::string held_;  // the sequence so far, from its Esc
  ControlSequence current_;
  bool afterCharacter_ = false;
  bool leadWaits_ = false;  // the library's decoder holds the lead byte C2
};

}  // namespace talvero::window
