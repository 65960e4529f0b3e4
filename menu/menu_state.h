#pragma once
// The running state of the menu program and its table of command lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvero {

// Everything the menu program knows about its run; all of it starts fresh at every start.
struct MenuState {
  std::int16_t idleCount = 0;  // changes of the clock's minute since the count was last reset
  std::string lastMinute;      // hh:mm of the system time when last looked at
  bool clockHidden = false;    // date and time left out of row 1 (F3)
  bool helpShown = false;      // the help box is on the screen
  bool blankRequested = false; // F4 was pressed; the main loop blanks on its next pass
  bool entryFailed = false;    // set by the error mark, read by the date and time entry
  // The file being written, which the error mark names with the reason of its first failure.
  std::string_view fileWritten;
  int writeFailure = 0;
};

// One command line of the menu data file, tagged with the selection key of the line that owns it.
struct CommandEntry {
  std::string key;  // one character; empty only in the end entry
  std::string command;
};

// All command lines of the menu data file in file order, then the end entry. A selection's
// commands are found by key alone: the run of entries that begins at the first entry with the
// selection key.
struct CommandTable {
  static constexpr std::size_t kMaxTableCommands = 300;

  std::vector<CommandEntry> entries;

  // Adds a command unless the table already holds its 300 commands. False when it was dropped.
  bool append(std::string_view key, std::string_view command);
  void appendEndEntry();
  // Index of the first entry whose key is `key`, or entries.size() when there is none.
  std::size_t firstWithKey(std::string_view key) const;
  // The commands of the run that begins at the first entry with `key` (empty when none).
  std::vector<std::string> selectionCommands(std::string_view key) const;
};

}  // namespace talvero
