// talvero-shell: wires the interpreter to the real terminal and processes.
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "base/host_files.h"
#include "shell/commands/interpreter.h"
#include "shell/commands/prompt.h"
#include "shell/host/held_signals.h"
#include "shell/host/idle_logout.h"
#include "shell/host/posix_host.h"
#include "shell/language/dos_messages.h"
#include "shell/login/login_check.h"
#include "shell/login/login_session.h"
#include "shell/login/login_start.h"
#include "shell/login/path_trust.h"
#include "shell/login/shell_options.h"

namespace {

using namespace talvero::shell;
namespace fs = std::filesystem;

// A login session: the start decides the drive and what runs in it; EXIT or the end of the input
// ends the session.
int runLoginSession(const ShellOptions& options, const fs::path& programFolder) {
  HeldSignals held;
  const auto stop = [&held] { return held.endRequested(); };
  const LoginStart start = startLogin(
      options.config.empty() ? fs::path(kLoginConfig) : fs::path(options.config), programFolder,
      stop);
  if (!start.problem.empty()) {
    if (!stop()) std::cerr << "talvero-shell: " << start.problem << "\n";
    held.release();
    return 1;
  }
  logSessionStart(start);
  {
    PosixHost host(PosixHost::Session::login, start.limits);
    armIdleLogout(STDIN_FILENO, start.settings.idleMinutes);
    held.release();
    Interpreter interpreter(host, start.root, programFolder);
    if (interpreter.boot()) {
      if (start.settings.prompt) {
        interpreter.interact();
      } else {
        // Where the prompt would come, the user learns why the session ends.
        host.write(dos_message::forLineMode(dos_message::kSessionWithoutPrompt));
      }
    }
  }  // the host's end ends every program the session left
  logSessionEnd();
  return 0;
}

// The weaknesses of a login of the user, with their remedies; status 0 when there is none.
int checkLoginOf(const ShellOptions& options) {
  const passwd* entry = ::getpwnam(options.user.c_str());
  if (entry == nullptr) {
    std::cerr << "talvero-shell: no user '" << shownText(options.user) << "'\n";
    return 1;
  }
  const LoginUser user{entry->pw_name, entry->pw_uid, entry->pw_dir, entry->pw_shell};
  const std::vector<Weakness> weaknesses = checkLogin(
      user, options.config.empty() ? fs::path(kLoginConfig) : fs::path(options.config));
  std::cout << loginReport(user, weaknesses);
  return weaknesses.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  talvero::failWritesPastTheSizeLimit();  // a file grown past ulimit -f is a full disk
  // Login programs start a login shell under its name with a "-" in front.
  const bool loginName = argc > 0 && argv[0] != nullptr && argv[0][0] == '-';
  const ShellOptions options = parseShellOptions(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), loginName);
  switch (options.action) {
    case ShellOptions::showHelp: std::cout << shellHelpText(); return 0;
    case ShellOptions::showVersion: std::cout << talvero::versionLine("talvero-shell"); return 0;
    case ShellOptions::usageError:
      std::cerr << "talvero-shell: " << options.error << "\n" << shellUsageLine();
      return talvero::kUsageStatus;
    case ShellOptions::showLoginCheck: return checkLoginOf(options);
    case ShellOptions::interact:
    case ShellOptions::runLine: break;
  }

  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const fs::path programFolder = error ? fs::path(".") : self.parent_path();
  if (options.login) return runLoginSession(options, programFolder);

  const fs::path root = fs::current_path(error);
  if (error) {
    std::cerr << "talvero-shell: the current folder cannot be found\n";
    return 1;
  }

  // Inside a locked login session, DOS commands only.
  PosixHost host(PosixHost::Session::ordinary, lockedLimits());
  Interpreter interpreter(host, root, programFolder);
  if (options.action == ShellOptions::runLine) {
    interpreter.runTypedLine(options.line);
    return interpreter.status();
  }
  if (interpreter.boot()) interpreter.interact();
  return 0;
}
