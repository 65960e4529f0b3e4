/*
 * Turns the system-wide login configuration into a user's session: which folder is drive C:, what
 * fills it, and what programs inside the session may start. The configuration is read for one
 * identity, so that sections for other users or groups are checked but not applied. The resulting
 * settings then steer how the drive folder is built or repaired and which environment variables
 * are set. Those variables carry the lock to shells started later, which read them back as limits.
 * Drives and session folders are claimed with flock on an open descriptor, so a claim ends when
 * the last copy of that descriptor is closed.
 */
#include "shell/login/login_session.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/child_start.h"
#include "base/dos_name.h"
#include "base/host_files.h"
#include "base/small_file.h"
#include "shell/login/path_trust.h"

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBlanks = " \t";

// The result is a view into `text`, so it lives no longer than that text. For " a b " the first
// non-blank is at 1 and the last at 3, which gives the three characters "a b"; a text of blanks
// alone gives an empty view.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string shown(std::string_view text) { return shownText(text); }
std::string shown(const fs::path& path) { return shownPath(path); }

// Needs a value that is not empty, because front() is read; the parser refuses empty values before
// it calls this. A form such as "~anna/menu" matches no branch and gives nullopt.
std::optional<fs::path> settingPath(std::string_view value, const fs::path& home) {
  fs::path path;
  if (value == "~") {
    path = home;
  } else if (value.substr(0, 2) == "~/") {
    path = home / fs::path(std::string(value.substr(2)));
  } else if (value.front() == '/') {
    path = fs::path(std::string(value));
  } else {
    return std::nullopt;
  }
  // The path is tidied as text, without looking at the disk: "/srv/a/../b" becomes "/srv/b" even
  // where "a" is a link.
  path = path.lexically_normal();
  // Normalising keeps a trailing slash, which leaves the file name empty: "/srv/menu/" is cut to
  // "/srv/menu" here. prepareDrive needs this, as it builds its temporary name from the drive's
  // file name and parent. "/" itself stays as it is.
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) {
    path = path.parent_path();
  }
  return path;
}

std::string lineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

std::string systemError(int error) { return std::strerror(error); }

// The entry of the folder whose name is `name` without regard to letter case, as the programs
// find their files.
std::optional<fs::path> inAnyCase(const fs::path& folder, const fs::path& name) {
  const auto found = findWithoutCase(folder, name.string(), EntryKind::any);
  if (!found) return std::nullopt;
  return folder / *found;
}

// A copy of the file made whole or not at all, the user's alone (600), and never over an entry
// that appeared meanwhile: a session that ends half way, or a full disk, leaves no part of a file
// in the drive. 0, or the errno of the step that failed.
int copyFileWhole(const fs::path& from, const fs::path& to) {
  HostFiles host;
  // O_NOFOLLOW makes the open fail if the file has been replaced by a link since copyInto looked
  // at its type.
  const UniqueFd source(host.open(from.string(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!source) return errno;
  AtomicReplace replace(host);
  if (const int error = replace.begin(to.string())) return error;
  // The mode is set before any content is written, so the copy is never readable by others,
  // whatever mode the source has.
  if (::fchmod(replace.fd(), S_IRUSR | S_IWUSR) != 0) return errno;
  char buffer[65536];
  for (;;) {
    const ssize_t n = host.read(source.get(), buffer, sizeof buffer);
    // A read broken off by a signal has moved no data and is simply repeated; other errors end the
    // copy, and 0 is the end of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    if (!host.writeAll(replace.fd(), buffer, static_cast<std::size_t>(n))) return errno;
  }
  return replace.commitAsNew();
}

// Copies the folder's entries into `to`; with `missingOnly`, entries already there (folders
// are then looked into) are kept as they are. The copies are the user's alone: folders 700, files
// 600, whatever the template allows.
bool copyInto(const fs::path& from, const fs::path& to, const StopRequested& stop,
              std::string& problem, bool missingOnly = false) {
  std::error_code error;
  fs::directory_iterator entries(from, error);
  if (error) {
    problem = shown(from) + " cannot be read: " + error.message();
    return false;
  }
  for (const fs::directory_entry& entry : entries) {
    // Asked before each entry, at every depth, so a long copy ends soon after the session does; a
    // file already begun is finished first.
    if (stop()) {
      problem = "the session ended";
      return false;
    }
    // The type of the entry itself, not of what a link points to: links are copied as links and
    // never descended into, so a link back to a parent folder cannot cause an endless copy.
    const fs::file_type type = entry.symlink_status(error).type();
    // When repairing, a template's MENU.DAT counts as present if the user has menu.dat; otherwise
    // a second file would appear whose name differs only in case.
    const std::optional<fs::path> found =
        missingOnly ? inAnyCase(to, entry.path().filename()) : std::nullopt;
    const fs::path target = found ? *found : to / entry.path().filename();
    // Looks at the link itself, so even a link whose target is gone counts as present and is left
    // to the user.
    const fs::file_status there = fs::symlink_status(target, error);
    // A target that is not there yet can leave an error code behind. That is the normal case for a
    // new copy, and without the reset the check at the end of the loop would report it as a
    // failure.
    error.clear();
    const bool present = fs::exists(there);
    if (missingOnly && present && type == fs::file_type::directory &&
        there.type() == fs::file_type::directory) {
      // Folders on both sides are merged by going into them, so a single file deleted deep in the
      // drive comes back while its neighbours stay untouched.
      if (!copyInto(entry.path(), target, stop, problem, true)) return false;
      continue;
    }
    // Anything else that is present wins, even where its type differs from the template's: a
    // user's file named like a template folder is kept, and that folder is not copied.
    if (missingOnly && present) continue;
    if (type == fs::file_type::symlink) {
      fs::copy_symlink(entry.path(), target, error);
    } else if (type == fs::file_type::directory) {
      if (fs::create_directory(target, error); !error) {
        // Set explicitly because create_directory's mode depends on the umask. It comes before the
        // copying, so the folder is closed to others before files arrive in it.
        fs::permissions(target, fs::perms::owner_all, error);
        // The folder has just been made, so its contents are copied without the search for present
        // entries.
        if (!error && !copyInto(entry.path(), target, stop, problem)) return false;
      }
    } else if (type == fs::file_type::regular) {
      if (const int failed = copyFileWhole(entry.path(), target)) {
        error = std::error_code(failed, std::generic_category());
      }
    }
    // Anything else (a pipe, a device) is no part of a menu: left out.
    if (error) {
      problem = shown(entry.path()) + " cannot be copied: " + error.message();
      return false;
    }
  }
  return true;
}

// Returns an empty text on success. The result of copyInto can be dropped because each of its
// failures also fills in `problem`.
std::string copyTemplate(const fs::path& templateFolder, const fs::path& to,
                         const StopRequested& stop, bool missingOnly = false) {
  std::error_code error;
  if (!fs::is_directory(templateFolder, error)) {
    return "the template " + shown(templateFolder) + " is not a folder";
  }
  std::string problem;
  copyInto(templateFolder, to, stop, problem, missingOnly);
  return problem;
}

// The demo tool writes only the files missing from the folder, so it both makes and repairs.
std::string writeDemo(const fs::path& demoTool, const fs::path& to, const fs::path& drive,
                      const char* form) {
  if (::access(demoTool.c_str(), X_OK) != 0) return shown(demoTool) + " is missing";
  const std::string name = "talvero-demo";
  const std::string folder = to.string();
  // The strings behind argv are locals of this function, and argv only points at them, so they
  // must stay alive until the child has been started. The "--" ends the options, so the folder is
  // never taken for one.
  char* const argv[] = {const_cast<char*>(name.c_str()), const_cast<char*>(form),
                        const_cast<char*>("--"), const_cast<char*>(folder.c_str()), nullptr};
  ChildStart start;
  start.file = demoTool.c_str();
  start.argv = argv;
  start.descriptors = {{STDIN_FILENO, -1, "/dev/null", O_RDONLY},
                       {STDOUT_FILENO, -1, "/dev/null", O_WRONLY}};
  start.defaults = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP};
  const ChildStarted started = startChild(start);
  if (started.failed != ChildStarted::none)
    return shown(demoTool) + " cannot be started: " + systemError(started.error);
  const std::optional<int> status = waitForChild(started.pid);
  if (!status) return shown(demoTool) + " was lost";
  // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first; a tool
  // killed by a signal counts as failed too.
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    return "the demo menu could not be written into " + shown(drive);
  }
  return {};
}

}  // namespace

// Only the drive depends on the user. The other defaults come from the struct's initialisers,
// which give a locked session without prompt, setup or DOS programs.
LoginSettings defaultLoginSettings(const fs::path& home) {
  LoginSettings settings;
  settings.drive = (home / "TALVERO").lexically_normal();
  return settings;
}

// Goes through the text once and stops at the first bad line, returning no settings at all rather
// than those read so far. Accepted values overwrite earlier ones in order: with "prompt = no" at
// the top and "prompt = yes" under [group staff], a member of staff ends with yes and everybody
// else with no.
LoginSettingsRead parseLoginSettings(std::string_view text, const fs::path& home,
                                     const LoginIdentity& who) {
  LoginSettings settings = defaultLoginSettings(home);
  bool applies = true;  // the lines read belong to every login, or to a section of this one
  // The order must match kNames, since the index found there is used as the enum value; `count` is
  // both the size of the arrays and the result for an unknown name.
  enum Setting { drive, templateFolder, prompt, setup, fresh, dosPrograms, idleLogout, count };
  static constexpr std::array<std::string_view, count> kNames = {
      "drive", "template", "prompt", "setup", "fresh", "dos_programs", "idle_logout"};
  std::array<bool, count> given{};
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // A last line without a newline ends at the end of the text, and `at` then lies past it, which
    // ends the loop. For "a\nb" the lines end at 1 and 3, and `at` becomes 2 and then 4.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view raw = text.substr(at, end - at);
    at = end + 1;
    ++number;
    // Checked on the raw line, so comments and sections for others are covered too. The carriage
    // return of a file with CRLF line ends is also refused here.
    for (const char c : raw) {
      const auto u = static_cast<unsigned char>(c);
      if ((u < 32 && c != '\t') || u == 127) return {{}, lineError(number, "a control character")};
    }
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // [user NAME] or [group NAME]: what follows, up to the next section, is for that user or
      // the members of that group, and outweighs what came before.
      const std::string_view inside = line.back() == ']' ? trim(line.substr(1, line.size() - 2))
                                                         : std::string_view();
      // For "[user anna]" the inside is "user anna", the blank is at 4, the kind is "user" and the
      // name "anna". A missing "]" leaves the inside empty, and the test below refuses it.
      const auto blank = inside.find_first_of(kBlanks);
      const std::string_view kind = inside.substr(0, blank);
      const std::string_view who_ =
          blank == std::string_view::npos ? std::string_view() : trim(inside.substr(blank));
      if ((kind != "user" && kind != "group") || who_.empty() ||
          who_.find_first_of(kBlanks) != std::string_view::npos) {
        return {{}, lineError(number, "not a section ([user NAME] or [group NAME])")};
      }
      // With the default, empty identity no section applies, because the name in a section is
      // never empty.
      applies = kind == "user" ? who_ == who.user
                               : std::find(who.groups.begin(), who.groups.end(), who_) !=
                                     who.groups.end();
      // Each section starts with a clean record, so it may repeat a setting from above; twice
      // within one section is still an error.
      given = {};
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      return {{}, lineError(number, "not a setting (name = value)")};
    }
    const std::string_view name = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    int which = 0;
    while (which < count && kNames[which] != name) ++which;
    if (which == count) return {{}, lineError(number, "unknown setting '" + shown(name) + "'")};
    if (given[which]) return {{}, lineError(number, "'" + shown(name) + "' given twice")};
    given[which] = true;
    if (value.empty()) return {{}, lineError(number, "no value for '" + shown(name) + "'")};
    if (value.find('#') != std::string_view::npos) {
      return {{}, lineError(number, "a comment in the value of '" + shown(name) +
                                        "' (a comment goes on a line of its own)")};
    }
    if (which == idleLogout) {
      int minutes = 0;
      for (const char c : value) {
        // The limit is tested before the next digit is added, so the number never exceeds 1440 *
        // 10 + 9 and cannot overflow. "1441" passes the loop and is refused after it; "99999" is
        // stopped at its fifth digit, when 9999 is already too large.
        if (c < '0' || c > '9' || minutes > kLongestIdleLogout) {
          minutes = kLongestIdleLogout + 1;
          break;
        }
        minutes = minutes * 10 + (c - '0');
      }
      if (minutes > kLongestIdleLogout) {
        return {{}, lineError(number, "idle_logout is minutes from 0 to " +
                                          std::to_string(kLongestIdleLogout) + ", not '" +
                                          shown(value) + "'")};
      }
      // Applied only after the value has been checked, so a mistake in somebody else's section is
      // reported at every login and not just at theirs.
      if (applies) settings.idleMinutes = minutes;
      continue;
    }
    if (which == prompt || which == setup || which == fresh || which == dosPrograms) {
      if (value != "yes" && value != "no") {
        return {{}, lineError(number, shown(name) + " is yes or no, not '" + shown(value) + "'")};
      }
      if (!applies) continue;
      bool& flag = which == prompt  ? settings.prompt
                   : which == setup ? settings.setup
                   : which == fresh ? settings.fresh
                                    : settings.dosPrograms;
      flag = value == "yes";
      continue;
    }
    const auto path = settingPath(value, home);
    if (!path) {
      return {{},
              lineError(number, "'" + shown(value) +
                                    "' is neither an absolute path nor one beginning with ~/")};
    }
    if (!applies) continue;
    // Only drive and template get this far, the other settings having left the loop above. A new
    // setting needs its own branch before this point, or its value would be stored as the
    // template.
    if (which == drive) {
      settings.drive = *path;
    } else {
      settings.template_ = *path;
    }
  }
  return {settings, {}};
}

LoginSettingsRead readLoginSettings(const fs::path& file, const fs::path& home,
                                    const LoginIdentity& who) {
  const SmallFile config = readSmallFile(file, kLoginConfigLimit);
  std::string error;
  switch (config.kind) {
    case SmallFile::read: break;
    case SmallFile::missing: {
      // Only a file that is not there at all gives the defaults: a link whose file is gone is
      // a configuration lost, not none.
      std::error_code ignored;
      if (fs::is_symlink(fs::symlink_status(file, ignored))) {
        return {{}, shown(file) + " is a link that leads nowhere"};
      }
      return {defaultLoginSettings(home), {}};
    }
    case SmallFile::notAFile: error = "not a file"; break;
    case SmallFile::tooLarge:
      error = "larger than " + std::to_string(kLoginConfigLimit / 1024) + " KiB";
      break;
    case SmallFile::cannotOpen:
      return {{}, shown(file) + " cannot be read: " + systemError(config.error)};
    case SmallFile::readFailed: error = systemError(config.error); break;
  }
  if (error.empty()) {
    LoginSettingsRead read = parseLoginSettings(config.text, home, who);
    if (read.settings) return read;
    error = read.error;
  }
  return {{}, shown(file) + ", " + error};
}

// An unknown uid gives an empty identity, to which no section of the configuration applies.
LoginIdentity identityOf(uid_t uid) {
  LoginIdentity who;
  const passwd* entry = ::getpwuid(uid);
  if (entry == nullptr || entry->pw_name == nullptr) return who;
  // The name and the primary group are copied out at once, because the entry lies in storage that
  // later calls to the password database may overwrite.
  who.user = entry->pw_name;
  const gid_t primary = entry->pw_gid;
  int count = 64;
  std::vector<gid_t> ids(static_cast<std::size_t>(count));
  // When the array is too small, getgrouplist fails and puts the number needed into `count`: a
  // user with 70 groups fails with 64 and succeeds on the second call. If that fails as well, the
  // user is treated as having no groups.
  if (::getgrouplist(who.user.c_str(), primary, ids.data(), &count) < 0) {
    ids.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(who.user.c_str(), primary, ids.data(), &count) < 0) count = 0;
  }
  ids.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (const gid_t id : ids) {
    // Group ids without a name in the database are left out, since sections name groups by name.
    if (const group* entryOfGroup = ::getgrgid(id); entryOfGroup && entryOfGroup->gr_name) {
      who.groups.emplace_back(entryOfGroup->gr_name);
    }
  }
  return who;
}

// A relative or empty $HOME is passed over, then the password database is asked, and "/" is the
// last resort, so the result is always absolute.
fs::path userHome() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return fs::path(home);
  if (const passwd* entry = ::getpwuid(::getuid());
      entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
    return fs::path(entry->pw_dir);
  }
  return fs::path("/");
}

const char* demoForm(const LoginSettings& settings) {
  return settings.prompt && settings.setup ? "--login" : "--locked";
}

// Changes the environment of this process, which programs started afterwards inherit; it must
// therefore run before the session's first program. lockedLimits reads the same variables back.
void lockSessionEnvironment(const LoginSettings& settings, const fs::path& shell) {
  // A program's shell escape runs $SHELL: nologin starts nothing, and without one this shell,
  // which in a locked session runs no host line, does the same.
  std::string refusing = shell.string();
  for (const char* nologin : {"/usr/sbin/nologin", "/sbin/nologin"}) {
    if (::access(nologin, X_OK) == 0) {
      refusing = nologin;
      break;
    }
  }
  ::setenv("SHELL", refusing.c_str(), 1);
  ::setenv("LESSSECURE", "1", 1);
  ::setenv(kLockedVariable, "1", 1);
  // Both branches act, so that a value inherited from outside never decides. The two variables
  // work in opposite ways: without TALVERO_SETUP the setup program is allowed, while without
  // TALVERO_DOS_PROGRAMS a locked session runs no DOS programs.
  if (settings.setup) {
    ::unsetenv(kSetupVariable);
  } else {
    ::setenv(kSetupVariable, "no", 1);
  }
  if (settings.dosPrograms) {
    ::setenv(kDosProgramsVariable, "yes", 1);
  } else {
    ::unsetenv(kDosProgramsVariable);
  }
}

// Only the exact value "1" locks. With TALVERO_LOCKED=1 and nothing else set, host commands, the
// editor and DOS programs are off, and the setup program is still on until TALVERO_SETUP=no.
HostLimits lockedLimits() {
  HostLimits limits;
  const char* locked = std::getenv(kLockedVariable);
  const char* setup = std::getenv(kSetupVariable);
  limits.hostCommands = locked == nullptr || std::string_view(locked) != "1";
  limits.setupProgram = setup == nullptr || std::string_view(setup) != "no";
  limits.editor = locked == nullptr || std::string_view(locked) != "1";  // EDIT: never locked
  // A locked session runs DOS programs only where its configuration allows them.
  const char* dos = std::getenv(kDosProgramsVariable);
  limits.dosPrograms = limits.hostCommands || (dos != nullptr && std::string_view(dos) == "yes");
  return limits;
}

// The outcome is in `use`: it stays `missing` when the folder cannot be opened. The caller must
// keep the returned claim alive for the session, because closing `fd` gives up the lock.
DriveClaim claimDrive(const fs::path& drive) {
  DriveClaim claim;
  claim.fd = openDescriptor(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!claim.fd) return claim;
  // The lock lasts while the session's shell (or a program it forked) holds the descriptor, and
  // goes with it however the session ends.
  if (::flock(claim.fd.get(), LOCK_EX | LOCK_NB) != 0) {
    claim.fd.reset();
    claim.use = DriveClaim::inUse;
    return claim;
  }
  struct stat info {};
  // Runs only once the lock is held, so a login that finds the drive in use changes nothing. The
  // mask only takes rights away: 755 becomes 700, and 555 becomes 500.
  if (::fstat(claim.fd.get(), &info) == 0 && info.st_uid == ::getuid() &&
      (info.st_mode & 077) != 0) {
    ::fchmod(claim.fd.get(), info.st_mode & 0700);  // the menu's passwords are in it
  }
  claim.use = ::access(drive.c_str(), W_OK) == 0 ? DriveClaim::own : DriveClaim::readOnly;
  return claim;
}

// $XDG_RUNTIME_DIR is taken only if it is an absolute path to a folder that this user owns and can
// write to; a variable carried over from another user's session fails the owner test.
fs::path sessionFolderBase() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &info) == 0 &&
      S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && ::access(runtime, W_OK) == 0) {
    return runtime;
  }
  return "/tmp";
}

// A folder made without `lock` looks abandoned to removeStaleSessionFolders, which may then delete
// it; a session that must keep its folder has to ask for the lock and keep the descriptor open.
std::optional<fs::path> makeSessionFolder(std::string& problem, UniqueFd* lock) {
  const fs::path base = sessionFolderBase();
  std::string name = (base / (std::string(kSessionFolderPrefix) + "XXXXXX")).string();
  // mkdtemp writes the letters it chose over the X's in `name` itself, so from here on `name` is
  // the real folder.
  if (::mkdtemp(name.data()) == nullptr) {  // mode 700
    problem = "a folder for the session cannot be made in " + shown(base) + ": " +
              systemError(errno);
    return std::nullopt;
  }
  if (lock != nullptr) {
    *lock = openDescriptor(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (!*lock || ::flock(lock->get(), LOCK_EX | LOCK_NB) != 0) {
      problem = "the session's folder cannot be locked";
      std::error_code ignored;
      fs::remove_all(name, ignored);
      return std::nullopt;
    }
  }
  return fs::path(name);
}

int removeStaleSessionFolders() {
  int removed = 0;
  std::vector<fs::path> bases = {sessionFolderBase()};
  // /tmp is searched as well, because an earlier session may have had no usable runtime folder and
  // fallen back to it.
  if (bases.front() != "/tmp") bases.emplace_back("/tmp");
  for (const fs::path& base : bases) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(base, error)) {
      if (!entry.path().filename().string().starts_with(kSessionFolderPrefix)) continue;
      struct stat info {};
      // lstat does not follow links, so a link with a matching name is skipped and never leads the
      // removal elsewhere. Folders of other users, which can share /tmp, are skipped too.
      if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
          info.st_uid != ::getuid()) {
        continue;
      }
      // A session that runs holds its folder locked; a folder nobody holds was left behind.
      const UniqueFd fd =
          openDescriptor(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      // Getting the lock shows that no session holds the folder. `fd` keeps it until the end of
      // this pass, so the removal happens under the lock.
      if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
      std::error_code ignored;
      if (fs::remove_all(entry.path(), ignored) > 0) ++removed;
    }
  }
  return removed;
}

// A folder that exists is repaired in place. A new one is filled under a temporary name and then
// renamed, so the drive's own name never shows a half-filled folder.
std::string prepareDrive(const LoginSettings& settings, const fs::path& demoTool,
                         const StopRequested& stop) {
  const fs::path& drive = settings.drive;
  std::error_code error;
  const fs::file_status status = fs::status(drive, error);
  if (fs::is_directory(status)) {
    // Files missing from the drive come back; what the user changed stays.
    if (::access(drive.c_str(), W_OK) != 0) return {};
    return settings.template_ ? copyTemplate(*settings.template_, drive, stop, true)
                              : writeDemo(demoTool, drive, drive, demoForm(settings));
  }
  if (fs::exists(status)) return shown(drive) + " is not a folder";
  // status() follows links, so a link to a missing folder looks like no drive at all; it is
  // refused here instead of being replaced by a new folder.
  if (fs::is_symlink(fs::symlink_status(drive, error))) {
    return shown(drive) + " is a link that leads nowhere";
  }
  if (error && error != std::errc::no_such_file_or_directory) {
    return shown(drive) + " cannot be reached: " + error.message();
  }
  const fs::path parent = drive.parent_path();
  fs::create_directories(parent, error);
  if (error) return shown(parent) + " cannot be made: " + error.message();
  // For the drive ~/TALVERO and process 4711 this is ~/.TALVERO.new-4711. It lies in the same
  // parent because a rename cannot cross file systems, and the process number keeps two
  // simultaneous logins apart.
  const fs::path made =
      parent / ("." + drive.filename().string() + ".new-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same number may have left, since the folder must be
  // newly made by the next step.
  fs::remove_all(made, error);
  if (!fs::create_directory(made, error)) {
    return shown(made) + " cannot be made: " + error.message();
  }
  fs::permissions(made, fs::perms::owner_all, error);
  std::string problem = settings.template_ ? copyTemplate(*settings.template_, made, stop)
                                           : writeDemo(demoTool, made, drive, demoForm(settings));
  // The demo tool is not given `stop`, and the copy asks only before each entry, so the request is
  // checked once more before the drive appears.
  if (problem.empty() && stop()) problem = "the session ended";
  if (problem.empty()) {
    fs::rename(made, drive, error);
    // Another login of the same user may have made it in the meantime: that one stays.
    if (error && !fs::is_directory(drive)) {
      problem = shown(drive) + " cannot be made: " + error.message();
    }
  }
  if (problem.empty() && !error) return {};
  // Reached after a failure, and also when another login won the race. In that case `problem` is
  // empty, so this copy is dropped and the caller is told that the drive is there.
  fs::remove_all(made, error);
  return problem;
}

}  // namespace talvero::shell
