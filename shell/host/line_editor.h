#pragma once
// The line typed at the C> prompt (and every line the shell reads itself), edited as DOS and its
// DOSKEY edit it. The last line entered is the template: F1 (or Right) copies its next character,
// F2 x copies it up to the next x, F3 the rest of it, F4 x skips it up to the next x, Del skips
// one of it; F5 makes the line typed so far the template ("@" and a fresh line); a typed
// character takes the place of the template's (Insert switches to inserting until the line
// ends). F6 and Ctrl+Z type ^Z. Backspace and Left take back the last character, Esc cancels the
// line ("\" and a fresh line). Up and Down go through the lines entered before, F7 lists them by
// number, F8 brings back the last one that begins as the line does (again: the one before), F9
// asks "Line number: " for one, Alt+F7 forgets them all. Characters are code page 437 codes;
// what the terminal is to show comes back as code page 437 too, with "\b \b" to take a character
// back.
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
    std::string echo;     // for the terminal
    bool done = false;    // Enter: line() is the line
    bool redraw = false;  // after echo, the prompt and shown() again on a fresh line (F7)
  };

  // A new line; the template is the last line entered.
  void start();
  Step key(const Keystroke& key);
  const std::string& line() const { return line_; }
  // The line as the terminal shows it (^Z for the byte 26).
  std::string shown() const;

 private:
  enum class Waiting { nothing, copyUpTo, skipUpTo, lineNumber };

  void put(Step& step, char c);
  void takeBack(Step& step);
  void replace(Step& step, const std::string& text);
  void copyTemplate(Step& step, std::size_t end);
  // Where the next `c` of the template is after its next character; npos when there is none.
  std::size_t templateFind(char c) const;
  void keyWhileWaiting(Step& step, const Keystroke& key);
  void enter(Step& step);
  void list(Step& step) const;
  void search(Step& step);

  std::string line_;
  std::string template_;        // the last line entered, or the one F5 made
  std::size_t templateAt_ = 0;  // the template's next character
  bool inserting_ = false;
  std::vector<std::string> history_;
  std::size_t historyAt_ = 0;   // history_.size() when not going through it
  Waiting waiting_ = Waiting::nothing;
  std::string number_;          // F9's number as typed
  std::string searchFor_;       // F8's beginning, kept while F8 is pressed again
  std::size_t searchAt_ = 0;    // where the last F8 found its line
  bool searching_ = false;
};

}  // namespace talvero::shell
