#pragma once
// A login session: drive C: is a folder of the user's own, ~/TALVERO unless the system-wide
// configuration names another; a first login makes it, as a copy of the administrator's menu
// folder where the configuration names one, else with the demo menu, so that the first login
// already shows a menu. The folder is made beside its place and moved there whole: a login cut
// short never leaves half a drive. The configuration is read strictly, never evaluated.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_fd.h"
#include "shell/host/posix_host.h"

namespace talvero::shell {

// The system-wide configuration of login sessions.
inline constexpr const char* kLoginConfig = "/etc/talvero/login.conf";
// The configuration's largest size, far above any real one.
inline constexpr std::size_t kLoginConfigLimit = 64 * 1024;

// The longest idle_logout: a day.
inline constexpr int kLongestIdleLogout = 24 * 60;

struct LoginSettings {
  std::filesystem::path drive;                     // the folder used as drive C:
  std::optional<std::filesystem::path> template_;  // copied into a new drive folder
  bool prompt = false;  // false: the session ends where the C> prompt would come (locked)
  bool setup = false;   // false: the setup program does not run in the session
  bool fresh = false;  // true: each login runs in a private copy of the template
  bool dosPrograms = false;  // true: a locked session runs the drive's DOS programs in DOSBox
  int idleMinutes = 0;       // the session ends after this long without input (0: never)
};

// Either settings or the reason they could not be read ("line 3: unknown setting 'x'").
struct LoginSettingsRead {
  std::optional<LoginSettings> settings;
  std::string error;
};

// Who logs in, for the sections of the configuration: the user's name and groups.
struct LoginIdentity {
  std::string user;
  std::vector<std::string> groups;
};
// The user's name and groups (the primary one and the others) from the system's databases.
LoginIdentity identityOf(uid_t uid);

// The defaults for a user whose home folder is `home`.
LoginSettings defaultLoginSettings(const std::filesystem::path& home);

// Lines of "name = value"; blank lines and lines beginning with # are skipped. Settings:
//   drive = PATH       the folder used as drive C: (default ~/TALVERO)
//   template = PATH    the folder copied into a new user's drive at the first login
//   prompt = yes|no    whether the C> prompt comes when the menu cycle ends (default no: a
//                      locked session, as every login is that the administrator has not opened)
//   setup = yes|no     whether the setup program runs in the session (default no)
//   fresh = yes|no     whether each login runs in a private copy of the template (default no)
//   dos_programs = yes|no  whether a locked session runs the drive's DOS programs (default no)
//   idle_logout = MINUTES  the session ends after this long without input (default 0: never)
// A line "[user NAME]" or "[group NAME]" begins a section: the settings after it, up to the next
// section, are for that user or the members of that group only, and outweigh those before it
// (each section may give each setting once; a later section outweighs an earlier one). A section
// for someone else is read as strictly as the rest.
// A PATH is absolute or begins with "~/" (the user's home); nothing else in it is special. A
// comment has a line of its own: a value holding "#" is refused, so that a comment written after
// a value never becomes part of it.
LoginSettingsRead parseLoginSettings(std::string_view text, const std::filesystem::path& home,
                                     const LoginIdentity& who = {});

// Reads the configuration file; a file that is not there gives the defaults, a link to none is
// refused as any file that cannot be read.
LoginSettingsRead readLoginSettings(const std::filesystem::path& file,
                                    const std::filesystem::path& home,
                                    const LoginIdentity& who = {});

// The user's home: $HOME when it is an absolute path, else the password database's.
std::filesystem::path userHome();

// Set for every program of a login session: a talvero-shell started with TALVERO_LOCKED=1 runs
// no host line, with TALVERO_SETUP=no no setup program, and DOS programs only with
// TALVERO_DOS_PROGRAMS=yes.
inline constexpr const char* kLockedVariable = "TALVERO_LOCKED";
inline constexpr const char* kSetupVariable = "TALVERO_SETUP";
inline constexpr const char* kDosProgramsVariable = "TALVERO_DOS_PROGRAMS";

// The environment that closes the known ways from a program to a host shell: SHELL names a
// program that runs nothing (the system's nologin, else `shell`, locked), LESSSECURE=1 (no shell
// escape in less and man's pager), and the two variables above.
void lockSessionEnvironment(const LoginSettings& settings, const std::filesystem::path& shell);

// What a shell started inside a locked session may start (everything, outside one).
HostLimits lockedLimits();

// The option of talvero-demo for the session's first menu: no pager, and without the setup
// program where the session has no prompt or no setup program.
const char* demoForm(const LoginSettings& settings);

// A session's claim on its drive: an exclusive lock held as long as `fd` stays open. A drive the
// user owns that is open to others is made 700 on the way.
struct DriveClaim {
  enum Use { own, inUse, readOnly, missing } use = missing;
  UniqueFd fd;
};
DriveClaim claimDrive(const std::filesystem::path& drive);

// A new private folder (mode 700) for one session's copy of the drive, in $XDG_RUNTIME_DIR where
// the system gives the user one, else in /tmp; with `lock`, locked by the descriptor put there for
// as long as it stays open, which tells a running session's folder from one left behind.
inline constexpr std::string_view kSessionFolderPrefix = "talvero-session.";
std::optional<std::filesystem::path> makeSessionFolder(std::string& problem,
                                                       UniqueFd* lock = nullptr);
// Removes the user's session folders that no session holds (left by a session whose folder's
// watcher was killed); returns how many.
int removeStaleSessionFolders();

// True when the preparation is to stop (the session is being ended).
using StopRequested = std::function<bool()>;

// Makes the drive folder when it is not there yet: a copy of the template (folders, files and
// links; links kept as links), or the demo menu written by `demoTool`. A drive that is there gets
// back the files of the template (or of the demo menu) that are missing from it. An empty text
// when the drive is there afterwards, else what went wrong.
std::string prepareDrive(const LoginSettings& settings, const std::filesystem::path& demoTool,
                         const StopRequested& stop);

}  // namespace talvero::shell
