#pragma once
// Steps more than one command takes: an ON/OFF setting (BREAK, VERIFY), setting the clock (DATE,
// TIME), a file read to its end-of-file byte (TYPE, COPY), output a screenful at a time (MORE,
// HELP).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/commands/command.h"

namespace talvero::shell {

// NAME alone shows "NAME is on" or "NAME is off"; ON or OFF sets it; else "Must specify ON or OFF".
Flow onOffSetting(CommandContext& call, std::string_view name, bool& setting);

// Shows `current`, asks `question` until an answer `apply` takes (an empty answer keeps the
// clock); `invalid` answers the others. A text after the command is the first answer.
using ApplyToClock = std::optional<std::int64_t> (*)(std::string_view, std::int64_t);
Flow setClock(CommandContext& call, const std::string& current, std::string_view question,
              std::string_view invalid, ApplyToClock apply);

// Lines written a screenful at a time, as MORE shows them: on the terminal, after each 24 lines
// "-- More --" waits for a key; into a file or a pipe they go on unbroken.
class Pager {
 public:
  explicit Pager(CommandContext& call) : call_(call) {}
  // Writes the line and its line end; false when Ctrl+C ended the wait (the caller stops).
  bool line(std::string_view text);
  // Every line of `text` (CR LF line ends); false as line().
  bool lines(std::string_view text);

 private:
  static constexpr int kScreenLines = 24;
  CommandContext& call_;
  int lines_ = 0;
};

// The whole DOS path of a name in a place's folder ("C:\SUB\A.TXT"; "C:\SUB" for no name).
std::string dosPathOf(const DosDrive& drive, const DosDrive::Place& where, std::string_view name);
// The folder of that name in the place's folder, as a place with no name.
std::optional<DosDrive::Place> folderIn(const DosDrive& drive, const DosDrive::Place& where,
                                        std::string_view name);

// Asks the question (a message) until an answer line begins with one of the upper-case letters,
// without regard to case, and gives that letter; 0 at the end of the input.
char askLetters(CommandContext& call, std::string_view question, std::string_view letters);

// Whether COPY, MOVE and XCOPY ask before they write over a file: at the prompt yes, in a batch
// file no, unless COPYCMD or the command's own /Y or /-Y (the last one given) say otherwise.
bool asksBeforeOverwrite(const CommandContext& call);

}  // namespace talvero::shell
