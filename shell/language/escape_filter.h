#pragma once
// The escape filter: code page 437 text (of batch files, typed lines and files) on its way to the
// terminal. Everything the shell handles is code page 437, as DOS's; the terminal shows each code
// as its glyph (decoded to UTF-8, or to the programs' ASCII look-alikes without it). Line ends (CR, LF) and tabs keep
// their meaning; every other control character shows as its glyph. Of the escape sequences only
// the ANSI ones DOS batch files used pass as sequences: ESC [ digits and ; ended by m, H, f, J,
// K, A, B, C, D, s or u. Any other escape (titles, device reports, modes) shows as its glyph and
// characters, so nothing in a file can make the terminal answer or change its settings.
#include <string>
#include <string_view>

namespace talvero::shell {

class EscapeFilter {
 public:
  explicit EscapeFilter(bool utf8) : utf8_(utf8) {}

  // The bytes for the terminal; an escape sequence cut between two calls is held back until it
  // is whole (or can no longer be one). CR LF becomes LF, which the terminal's line mode ends.
  std::string feed(std::string_view cp437);
  // Whatever was held back, as characters.
  std::string flush();

 private:
  void glyph(std::string& out, unsigned char code) const;
  void character(std::string& out, unsigned char code);
  bool utf8_;
  std::string held_;     // an escape sequence not yet ended
  bool heldCr_ = false;  // a CR whose LF may follow
};

}  // namespace talvero::shell
