#pragma once
// What the terminal tells of itself before a program changes it, asked before the first change:
// its cursor style (DECRQSS of DECSCUSR) and its Meta and Alt key modes (DECRQM), put back at the
// end exactly as told; and whether it shows direct colour (38;2) exactly, by its own word: a
// DECRQSS of the colour just set that names it again, XTGETTCAP's RGB or Tc, or the name it gives
// (XTVERSION) of one known to. A terminal that tells nothing keeps the rules of its entry.
#include <string>
#include <string_view>

#include "console/tty/key_decoder.h"

namespace talvero::tty {

// A program the shell started tells it, through the descriptor this variable names (a pipe),
// what puts back the terminal's own colours, cursor shape and key modes as they were found, each
// time that changes: a record of those sequences, ended by a NUL byte. After a program that was
// killed outright the shell writes the last record, if it holds nothing but such sequences.
inline constexpr const char* kTerminalNoteVariable = "TALVERO_TERMINAL_NOTE";
// Whether the bytes are only what a note may hold: colours (OSC 4 with an rgb: value), a cursor
// shape, the Meta and Alt key modes set, reset or restored.
bool isTerminalNote(std::string_view bytes);

class FoundState {
 public:
  // The questions (no device attributes: the palette's questions, or a request of their own, end
  // them). `colours`: ask whether direct colour shows exactly; its test colour is reset at once.
  static std::string questions(bool cursorShape, bool keyModes, bool colours);

  // Takes one report; what is no answer of these is passed over.
  void take(const TerminalReport& report);

  // "ESC [ n SP q" as told; empty when untold.
  const std::string& cursorShape() const { return cursorShape_; }
  // What puts back the Meta and Alt key modes: each set or reset as told, left alone where the
  // terminal has it fixed or not at all, and else reset and put back as saved (XTRESTORE). A mode
  // told is not restored: some terminals (VTE) keep a saved value only until one restore, and the
  // shell restores it after every program.
  std::string keyModesBack() const;
  // The terminal said it shows direct colour.
  bool directColour() const { return directColour_; }
  // It named itself as one that shows direct colour (asked for when its palette cannot be set).
  bool namedDirectColour() const { return namedDirectColour_; }

 private:
  std::string cursorShape_;
  int metaSendsEscape_ = -1;  // as DECRQM tells it: 1 set, 2 reset, 3 and 4 fixed, 0 unknown to it
  int altSendsEscape_ = -1;   // -1: untold
  bool directColour_ = false;
  bool namedDirectColour_ = false;
};

}  // namespace talvero::tty
