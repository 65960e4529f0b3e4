// talvero-shell: wires the interpreter to the real terminal and processes.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/host_files.h"
#include "shell/commands/interpreter.h"
#include "shell/commands/prompt.h"
#include "shell/host/held_signals.h"
#include "shell/host/posix_host.h"
#include "shell/host/session_reaper.h"
#include "shell/login/login_session.h"
#include "shell/login/shell_options.h"

namespace {

using namespace talvero::shell;
namespace fs = std::filesystem;

// A login session: drive C: is the user's folder, made at the first login; EXIT or the end of the
// input ends the session.
int runLoginSession(const ShellOptions& options, const fs::path& programFolder) {
  HeldSignals held;
  const auto stop = [&held] { return held.endRequested(); };
  const auto end = [&](const std::string& problem) {
    if (!stop()) std::cerr << "talvero-shell: " << problem << "\n";
    held.release();
    return 1;
  };

  // Whatever the session makes is its user's alone: the drive 700, its files 600.
  ::umask(077);
  const LoginSettingsRead read =
      readLoginSettings(options.config.empty() ? fs::path(kLoginConfig) : fs::path(options.config),
                        userHome());
  if (!read.settings) return end(read.error);
  LoginSettings settings = *read.settings;
  lockSessionEnvironment(settings, programFolder / "talvero-shell");
  const fs::path demoTool = programFolder / "talvero-demo";
  // The drive is made or repaired and claimed; a session that cannot have it to itself runs in
  // a copy, as every session does with "fresh = yes".
  std::string notice;
  DriveClaim claim;
  if (!settings.fresh) {
    if (const std::string problem = prepareDrive(settings, demoTool, stop); !problem.empty()) {
      return end(problem);
    }
    claim = claimDrive(settings.drive);
    const std::string drive = "drive C: (" + settings.drive.string() + ")";
    if (claim.use == DriveClaim::missing) return end(drive + " cannot be opened");
    if (claim.use == DriveClaim::inUse) notice = drive + " is in use by another session";
    if (claim.use == DriveClaim::readOnly) notice = drive + " cannot be written";
  }
  if (settings.fresh || !notice.empty()) {
    std::string problem;
    const std::optional<fs::path> folder = makeSessionFolder(problem);
    if (!folder) return end(problem);
    // Removed when the shell is gone, even after a hang-up or SIGKILL.
    if (!removeWhenGone(*folder)) {
      std::error_code ignored;
      fs::remove_all(*folder, ignored);
      return end("the session's folder cannot be watched");
    }
    LoginSettings copy = settings;
    if (!settings.fresh) copy.template_ = settings.drive;
    copy.drive = *folder / "C";
    problem = prepareDrive(copy, demoTool, stop);
    if (!problem.empty()) return end(problem);
    settings.drive = copy.drive;
    if (!notice.empty()) {
      std::cerr << "talvero-shell: " << notice << "; this session runs in a copy of it, "
                << "which is not kept\n";
      ::sleep(2);
    }
  }
  std::error_code error;
  fs::current_path(settings.drive, error);
  if (error) return end("drive C: cannot be reached: " + error.message());
  const fs::path root = fs::current_path(error);
  PosixHost host(PosixHost::Session::login, {true, settings.setup});
  held.release();
  Interpreter interpreter(host, error ? settings.drive : root, programFolder);
  if (interpreter.boot() && settings.prompt) interpreter.interact();
  return 0;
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
