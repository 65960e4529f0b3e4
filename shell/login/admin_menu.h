#pragma once
// The administrator's menu as a locked login session holds it from the login on: the command
// lines of its menu data file (the only host lines the session runs, each matched whole) and its
// two batch files of the cycle, AUTOEXEC.BAT and MENU.BAT, whose texts run whatever the drive's
// files come to hold. Read from the administrator's menu folder (the template), or, without one,
// from the drive as it stands at the login.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/host/session_rules.h"

namespace talvero::shell {

struct AdminMenu {
  std::vector<std::string> commandLines;  // as the menu data file holds them
  std::optional<std::string> autoexec;    // AUTOEXEC.BAT's text, none when the folder has none
  std::optional<std::string> menuBatch;   // MENU.BAT's
  std::string problem;                    // not empty: the menu cannot be trusted (why)
};

// Reads the folder's menu; each of its files must be a plain file of root's or of the user
// `owner`, that nobody else can write (its problem says which is not).
AdminMenu readAdminMenu(const std::filesystem::path& folder, uid_t owner);

// A command line of the menu as the session matches a host line with it: as the batch file's
// expansion leaves it (%% one percent sign, a variable or parameter nothing), blanks around it
// and a leading "@" left out.
std::string hostLineOf(std::string_view commandLine);

// What a locked session with this menu lets run; `setupProgram` whether the setup program may.
HostLimits lockedSessionLimits(const AdminMenu& menu, bool setupProgram);

}  // namespace talvero::shell
