#pragma once
// The line typed at the C> prompt, edited as DOS edits it. The last line entered is the template:
// F1 (or Right) copies its next character, F3 the rest of it, Del skips one of it; a typed
// character takes the place of the template's (Insert switches to inserting until the line ends).
// Backspace and Left take back the last character, Esc cancels the line ("\" and a fresh line),
// Up and Down go through the lines entered before. Characters are code page 437 codes; what the
// terminal is to show comes back as code page 437 too, with "\b \b" to take a character back.
#include <cstddef>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace talvero::shell {

class LineEditor {
 public:
  // The earlier lines kept for Up and Down.
  static constexpr std::size_t kKeptLines = 50;

  struct Step {
    std::string echo;   // for the terminal
    bool done = false;  // Enter: line() is the line
  };

  // A new line; the template is the last line entered.
  void start();
  Step key(const Keystroke& key);
  const std::string& line() const { return line_; }

 private:
  void put(Step& step, char c);
  void takeBack(Step& step);
  void replace(Step& step, const std::string& text);

  std::string line_;
  std::size_t templateAt_ = 0;  // the template's next character
  bool inserting_ = false;
  std::vector<std::string> history_;
  std::size_t historyAt_ = 0;   // history_.size() when not going through it
};

}  // namespace talvero::shell
