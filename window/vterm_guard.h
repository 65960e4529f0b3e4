#pragma once
// What stands between a program's output and the terminal library: the control sequences that the
// library mishandles (memory written past its arrays, a loop that never ends) are dropped whole
// before it sees them; text reaches it only as whole UTF-8 characters, each within one write, a C1
// control dropped and what is not UTF-8 replaced; everything else passes unchanged and in order.
// The rules are in vterm_guard.cpp. Sequences may arrive in pieces; the guard keeps what it needs.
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
  bool textMayShow_ = false;  // the string is one the library may print (SOS, PM, APC)
  // Text outside sequences: the UTF-8 character so far, and what may come next in it.
  bool character(unsigned char c, std::string& out);
  std::string character_;
  struct {
    int continuations = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
  } next_;
};

}  // namespace talvero::window
