/*
 * Takes a login from its configuration to a drive C: that is the current folder, with the limits
 * on what may run there. startLogin fills one LoginStart step by step; a step that fails hands it
 * back through ended with its problem set, and main then runs no session. The order matters: paths
 * are checked before the drive is made, the environment is cleaned before the drive is claimed,
 * and the menu is read once the root is known. The log functions share logLine, which sends one
 * datagram.
 */
#include "shell/login/login_start.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <system_error>

#include "base/setup_refusal.h"
#include "shell/host/session_reaper.h"
#include "shell/login/admin_menu.h"
#include "shell/login/path_trust.h"
#include "shell/login/session_environment.h"

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

std::string userName() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_name != nullptr ? shownText(entry->pw_name)
                                                        : std::to_string(::getuid());
}

bool logLine(const std::string& text, const char* log) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string_view path = log;
  // The zeroed address must keep a zero byte after the path: with the 108 bytes Linux gives
  // sun_path, a path of 107 fits and one of 108 is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd) return false;
  const std::string record = logRecord(text);
  return ::sendto(fd.get(), record.data(), record.size(), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
         static_cast<ssize_t>(record.size());
}

// The problem given must not be empty, since an empty one tells the caller that the session may
// run.
LoginStart ended(LoginStart start, std::string problem) {
  start.problem = std::move(problem);
  return start;
}

}  // namespace

LoginStart startLogin(const fs::path& config, const fs::path& programFolder,
                      const StopRequested& stop) {
  LoginStart start;
  ::umask(077);
  // A login inside a locked session would be a way out of it.
  if (const char* locked = std::getenv(kLockedVariable); locked != nullptr &&
                                                         std::string_view(locked) == "1") {
    return ended(std::move(start), "a login session cannot be started inside a locked session");
  }
  // This comes before the environment is cleaned, so that the locale taken here is among the
  // variables a locked session keeps.
  takeSystemLocale();
  const LoginSettingsRead read = readLoginSettings(config, userHome(), identityOf(::getuid()));
  if (!read.settings) return ended(std::move(start), read.error);
  // A reference, so that the drive put in below for a copy is also the one in the result.
  LoginSettings& settings = start.settings = *read.settings;
  const bool locked = !settings.prompt;

  const uid_t user = ::getuid();
  if (!settings.fresh) {
    if (std::string problem = untrustedPath(settings.drive, user); !problem.empty()) {
      return ended(std::move(start), "drive C: refused: " + problem);
    }
  }
  if (settings.template_) {
    if (std::string problem = untrustedPath(*settings.template_, user); !problem.empty()) {
      return ended(std::move(start), "the template refused: " + problem);
    }
  }
  removeStaleSessionFolders();
  if (locked) {
    const passwd* entry = ::getpwuid(user);
    if (entry == nullptr || entry->pw_name == nullptr || entry->pw_dir == nullptr) {
      return ended(std::move(start), "the user is not in the password database");
    }
    // Asked before the cleaning, which drops the LD_ variables, so the program started again finds
    // none and does not start itself a second time. No claim or session folder is held yet at this
    // point.
    const bool loaderChanged = hasLoaderVariables();
    cleanSessionEnvironment(entry->pw_dir, entry->pw_name);
    // The loader variables that reached the shell have had their say in its own loading (a
    // library preloaded into it): it starts again without them, as it was started.
    if (loaderChanged) startAgain();
  }
  lockSessionEnvironment(settings, programFolder / "talvero-shell");
  std::error_code error;

  const fs::path demoTool = programFolder / "talvero-demo";
  // The drive is made or repaired and claimed; a session that cannot have it to itself runs in
  // a copy, as every session does with "fresh = yes".
  std::string notice;
  if (!settings.fresh) {
    if (std::string problem = prepareDrive(settings, demoTool, stop); !problem.empty()) {
      return ended(std::move(start), problem);
    }
    start.claim = claimDrive(settings.drive);
    const std::string drive = "drive C: (" + shownPath(settings.drive) + ")";
    if (start.claim.use == DriveClaim::missing) {
      return ended(std::move(start), drive + " cannot be opened");
    }
    // The notice is also the sign that the drive cannot be had: a text here leads to the copy
    // below.
    if (start.claim.use == DriveClaim::inUse) notice = drive + " is in use by another session";
    if (start.claim.use == DriveClaim::readOnly) notice = drive + " cannot be written";
  }
  if (settings.fresh || !notice.empty()) {
    std::string problem;
    const std::optional<fs::path> folder = makeSessionFolder(problem, &start.copyLock);
    if (!folder) return ended(std::move(start), problem);
    // Removed when the shell is gone, even after a hang-up or SIGKILL.
    if (!removeWhenGone(*folder)) {
      fs::remove_all(*folder, error);
      return ended(std::move(start), "the session's folder cannot be watched");
    }
    LoginSettings copy = settings;
    // A copy of a drive in use is made from that drive, whereas a fresh session keeps the
    // configured template. The copy is the folder's entry C, so a folder /run/s1 gives /run/s1/C.
    if (!settings.fresh) copy.template_ = settings.drive;
    copy.drive = *folder / "C";
    problem = prepareDrive(copy, demoTool, stop);
    if (!problem.empty()) return ended(std::move(start), problem);
    settings.drive = copy.drive;
    if (!notice.empty()) {
      std::cerr << "talvero-shell: " << notice << "; this session runs in a copy of it, "
                << "which is not kept\n";
      ::sleep(2);
    }
  }
  fs::current_path(settings.drive, error);
  if (error) return ended(std::move(start), "drive C: cannot be reached: " + error.message());
  // The root is read back from the system, absolute and with its links resolved; the configured
  // path stands in when that fails.
  start.root = fs::current_path(error);
  if (error) start.root = settings.drive;

  if (locked) {
    // The administrator's menu as it stands now: the template, else the drive.
    const fs::path source = settings.template_ ? *settings.template_ : start.root;
    const AdminMenu menu = readAdminMenu(source, user);
    if (!menu.problem.empty()) return ended(std::move(start), "the menu refused: " + menu.problem);
    // This replaces the limits as a whole, so dosPrograms has to be set after it.
    start.limits = lockedSessionLimits(menu, settings.setup);
    start.limits.dosPrograms = settings.dosPrograms;
  } else {
    start.limits.setupProgram = settings.setup;
  }
  if (!settings.setup && !markSetupRefused()) {
    return ended(std::move(start), "the session cannot refuse the setup program");
  }
  return start;
}

// The number in front is the facility times eight plus the severity: 10 * 8 + 6 = 86. A line break
// in the text becomes "?", so a record stays one line.
std::string logRecord(std::string_view text) {
  constexpr int kAuthorizationInformation = 10 * 8 + 6;
  return "<" + std::to_string(kAuthorizationInformation) + ">talvero-shell[" +
         std::to_string(::getpid()) + "]: " + shownText(text);
}

bool logSessionStart(const LoginStart& start, const char* log) {
  return logLine("session of " + userName() + " started on drive C: " + shownPath(start.root) +
                     (start.settings.prompt ? " (open)" : " (locked)"),
                 log);
}

bool logSessionEnd(const char* log) { return logLine("session of " + userName() + " ended", log); }

}  // namespace talvero::shell
