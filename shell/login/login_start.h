#pragma once
// The start of a login session, up to the drive C: it runs in and what may run there; main only
// wires the result to the interpreter. In order: the file mode mask 077 (whatever the session
// makes is its user's alone), the system's locale where the login brought none, the configuration
// (read strictly: one that is there but cannot be read ends the login), the drive's and the
// template's paths trusted, the user's session folders left behind removed, a locked session's
// environment, the drive made or repaired and claimed (or a fresh copy), and for a locked session
// (no prompt) the administrator's menu taken as it stands now.
#include <filesystem>
#include <string>

#include "base/unique_fd.h"
#include "shell/host/session_rules.h"
#include "shell/login/login_session.h"

namespace talvero::shell {

struct LoginStart {
  std::string problem;  // not empty: the login ends with it, no session runs
  LoginSettings settings;
  std::filesystem::path root;  // drive C:'s root, the current folder
  HostLimits limits;           // what runs in the session
  DriveClaim claim;            // the drive's lock, held for the session
  UniqueFd copyLock;           // the fresh copy's lock, held for the session
};

// `config` is the configuration file; `programFolder` holds talvero-demo. The signals that end a
// session are held meanwhile: `stop` tells when one came, and the start stops where it is.
LoginStart startLogin(const std::filesystem::path& config,
                      const std::filesystem::path& programFolder, const StopRequested& stop);

// One line for the system's log (the authorization facility, as login programs write), sent to
// the log's socket: the session's start, with the user, the drive and whether it is locked, or its
// end. False where no log takes it.
inline constexpr const char* kSystemLog = "/dev/log";
bool logSessionStart(const LoginStart& start, const char* log = kSystemLog);
bool logSessionEnd(const char* log = kSystemLog);
// The record as the log takes it: "<86>talvero-shell[PID]: TEXT" (authorization, information).
std::string logRecord(std::string_view text);

}  // namespace talvero::shell
