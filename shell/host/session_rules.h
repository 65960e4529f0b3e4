#pragma once
// What a session lets run. An ordinary shell runs everything. A locked login session runs, of the
// host's commands, only the lines of the administrator's menu, each matched whole, and its batch
// files as they stood when they started: AUTOEXEC.BAT and MENU.BAT of the drive's root as the
// administrator's menu folder has them, any other read whole when it starts, so that a write
// while it runs changes nothing. A shell started inside a locked session runs no host line.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvero::shell {

// The largest batch file a session holds whole; a larger one does not run there.
inline constexpr std::size_t kLargestHeldBatch = 1024 * 1024;

struct HostLimits {
  bool hostCommands = true;  // false: every host line gets "Bad command or file name"
  // Where given, the only host lines that run: a line, blanks around it and a leading "@" left
  // out, after its batch expansion, is one of these.
  std::optional<std::vector<std::string>> hostLines;
  bool setupProgram = true;      // false: the setup program is not started
  bool editor = true;            // false: EDIT opens no editor
  bool dosPrograms = true;       // false: a DOS program of the drive is not started
  bool wholeBatchFiles = false;  // true: a batch file is read whole when it starts
  // The batch files of the drive's root (upper-case names) that run as the session holds them,
  // whatever the drive's file holds; a name held without a text has none.
  std::vector<std::pair<std::string, std::optional<std::string>>> heldBatchFiles;

  bool allowsHostLine(std::string_view line) const;
  // The held text of the root's batch file `upperName`: nullptr when the name is not held.
  const std::optional<std::string>* heldBatchFile(std::string_view upperName) const;
};

// A batch line as the host lines are matched: blanks around it and a leading "@" left out.
std::string_view hostLineKey(std::string_view line);

}  // namespace talvero::shell
