/*
 * Looks at how one user's login is set up and gathers findings, each with a remedy as text that is
 * not carried out here. `checkLogin` takes the login shell first, then the settings file and, only
 * when that can be read, the template and the drive it names. The home folder and the system's
 * PAM, at, cron and logind files are looked at in either case. The checks append to one list, so
 * their order is the order of the text `loginReport` makes.
 */
#include "shell/login/login_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "base/small_file.h"
#include "shell/login/admin_menu.h"
#include "shell/login/login_session.h"
#include "shell/login/path_trust.h"

namespace talvero::shell {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSystemFileLimit = 256 * 1024;

// The lines of a file that are not comments, blanks around them taken away.
std::vector<std::string> settingLines(const fs::path& file) {
  std::vector<std::string> lines;
  const SmallFile text = readSmallFile(file, kSystemFileLimit);
  // A file that cannot be read gives no lines, just as an empty one does.
  if (text.kind != SmallFile::read) return lines;
  std::string_view rest = text.text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack its line feed. `end` is then npos, and `end + 1` would wrap to 0 and
    // give the same text again without end, so the rest is emptied instead.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    // Only a "#" that comes first makes a comment; one further on stays part of the line.
    if (first == std::string_view::npos || line[first] == '#') continue;
    line = line.substr(first);
    // A line of a CR alone gets this far and becomes an empty string: nothing is found, and npos +
    // 1 is 0.
    line = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    lines.emplace_back(line);
  }
  return lines;
}

bool isThere(const fs::path& path) {
  std::error_code error;
  // The status is that of the entry itself, so a link counts as there even when its target is
  // missing.
  return fs::exists(fs::symlink_status(path, error));
}

// Whether `name` is a line of the file (an allow or deny list of at and cron).
bool listed(const fs::path& file, const std::string& name) {
  const std::vector<std::string> lines = settingLines(file);
  // The whole line must equal the name: "anna" in the list does not list "ann".
  return std::find(lines.begin(), lines.end(), name) != lines.end();
}

// Whether the user may queue jobs with the tool whose lists are `allow` and `deny`;
// `neitherAllows`: whether the tool lets everyone in without either list.
bool mayQueue(const fs::path& allow, const fs::path& deny, const std::string& name,
              bool neitherAllows) {
  // An allow list that is there decides alone, and the deny list is not looked at. An empty allow
  // list therefore lets nobody in, and an empty deny list everybody.
  if (isThere(allow)) return listed(allow, name);
  if (isThere(deny)) return !listed(deny, name);
  return neitherAllows;
}

// Whether the user can change the entry: the user's own, or open to others.
bool userCanChange(const fs::path& path, uid_t uid) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  // A link's mode bits do not say who may change it, so for a link only the owner counts. For the
  // rest, write permission for the group is enough, whatever the group: root's folder with mode
  // 0775 counts, with 0755 it does not.
  return info.st_uid == uid || (!S_ISLNK(info.st_mode) && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0);
}

void checkHome(const LoginUser& user, std::vector<Weakness>& found) {
  const std::string home = shownPath(user.home);
  if (userCanChange(user.home, user.uid)) {
    found.push_back({home + " can be written by " + user.name + ": files that PAM, the secure "
                         "shell's server and programs read there (~/.pam_environment, ~/.ssh/rc) "
                         "can be made",
                     "chown root: " + home + " && chmod 755 " + home});
  }
  // Asked even when the home itself cannot be written, since an entry inside it has its own owner
  // and mode.
  for (const char* name : {".pam_environment", ".ssh", ".ssh/rc", ".ssh/environment"}) {
    const fs::path file = user.home / name;
    if (isThere(file) && userCanChange(file, user.uid)) {
      found.push_back({shownPath(file) + " can be changed by " + user.name,
                       "remove it, or make it root's: chown root: " + shownPath(file)});
    }
  }
}

void checkSystem(const LoginUser& user, const fs::path& system, std::vector<Weakness>& found) {
  // PAM's pam_env reads ~/.pam_environment where a service asks it to.
  std::error_code error;
  // With the error code a missing folder gives an empty loop, not an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(system / "etc/pam.d", error)) {
    for (const std::string& line : settingLines(entry.path())) {
      if (line.find("pam_env.so") == std::string::npos ||
          line.find("user_readenv=1") == std::string::npos) {
        continue;
      }
      // The text names the file without the `system` prefix, as the administrator knows it.
      const std::string file = "/etc/pam.d/" + shownPath(entry.path().filename());
      found.push_back({file + " reads the user's ~/.pam_environment (user_readenv=1)",
                       "remove user_readenv=1 from the pam_env.so line of " + file});
      // One finding for each file is enough, however many of its lines match.
      break;
    }
  }
  // at runs a job after the logout; without either list only root may use it. cron lets every
  // user in without either list.
  if (isThere(system / "usr/bin/at") &&
      mayQueue(system / "etc/at.allow", system / "etc/at.deny", user.name, false)) {
    found.push_back({user.name + " may queue at jobs, which run after the session has ended",
                     "add " + user.name + " to /etc/at.deny (or leave it out of /etc/at.allow)"});
  }
  if (isThere(system / "usr/bin/crontab") &&
      mayQueue(system / "etc/cron.allow", system / "etc/cron.deny", user.name, true)) {
    found.push_back({user.name + " may have a crontab, whose commands run outside the session",
                     "add " + user.name + " to /etc/cron.deny (or leave it out of /etc/cron.allow)"});
  }
  // logind: the last KillUserProcesses of logind.conf and its drop-ins counts.
  if (isThere(system / "lib/systemd/systemd-logind") ||
      isThere(system / "usr/lib/systemd/systemd-logind")) {
    std::vector<fs::path> files = {system / "etc/systemd/logind.conf"};
    std::vector<fs::path> dropIns;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(system / "etc/systemd/logind.conf.d", error)) {
      if (entry.path().extension() == ".conf") dropIns.push_back(entry.path());
    }
    // A directory iterator promises no order. Sorted, "10-a.conf" is read before "20-b.conf", and
    // the value of the second one stands.
    std::sort(dropIns.begin(), dropIns.end());
    files.insert(files.end(), dropIns.begin(), dropIns.end());
    // Stays false when none of the files has the setting, which makes the finding below.
    bool kills = false;
    for (const fs::path& file : files) {
      for (const std::string& line : settingLines(file)) {
        if (line.starts_with("KillUserProcesses=")) kills = line == "KillUserProcesses=yes";
      }
    }
    if (!kills) {
      found.push_back({"systemd-logind keeps a user's processes after the logout "
                       "(KillUserProcesses is not yes)",
                       "KillUserProcesses=yes in /etc/systemd/logind.conf"});
    }
  }
}

}  // namespace

// `system` is the root under which `checkSystem` looks for etc, usr and lib; the settings file,
// the home, the template and the drive are used with the paths they have.
std::vector<Weakness> checkLogin(const LoginUser& user, const fs::path& config,
                                 const fs::path& system) {
  std::vector<Weakness> found;
  const std::string conf = shownPath(config);
  // Only the last part of the path is compared, so the folder the shell is installed in does not
  // matter.
  if (user.shell.filename() != "talvero-shell") {
    found.push_back({"the login shell of " + user.name + " is " + shownPath(user.shell) +
                         ": login, su and the secure shell's server start it, not talvero-shell",
                     "chsh -s /usr/bin/talvero-shell " + user.name});
  }
  const LoginSettingsRead read = readLoginSettings(config, user.home, identityOf(user.uid));
  if (!read.settings) {
    found.push_back({read.error + ": every login ends there",
                     "correct " + conf + " (the package's example shows every setting)"});
  } else {
    const LoginSettings& settings = *read.settings;
    if (settings.prompt) {
      found.push_back({"prompt = yes: the C> prompt runs any host command",
                       "prompt = no in " + conf});
    }
    if (settings.setup) {
      found.push_back({"setup = yes: the user can change the menu's selections and commands",
                       "setup = no in " + conf});
    }
    if (!settings.template_) {
      found.push_back({"no template: the menu's commands are the drive's, which the user can "
                       "change between logins",
                       "template = a folder of root's with the administrator's menu, in " + conf});
    } else {
      const std::string menu = shownPath(*settings.template_);
      // An empty text means that the path is accepted. The template's contents are read only then,
      // as a refused one ends the login anyway.
      if (std::string problem = untrustedPath(*settings.template_, user.uid); !problem.empty()) {
        found.push_back({"the template is refused: " + problem + "; every login ends there",
                         "chown root: and chmod go-w every folder on the way to " + menu});
      } else {
        std::error_code error;
        // The folder itself is asked first, because the iterator gives only what lies inside it.
        bool theirs = userCanChange(*settings.template_, user.uid);
        for (auto it = fs::recursive_directory_iterator(*settings.template_,
                                                        fs::directory_options::none, error);
             !error && !theirs && it != fs::recursive_directory_iterator(); it.increment(error)) {
          // The first entry the user can change ends the walk, since one finding speaks for the
          // whole template. Folders behind links are not entered, and a failing step sets `error`,
          // which ends the walk without an exception.
          theirs = userCanChange(it->path(), user.uid);
        }
        if (theirs) {
          found.push_back({"the template " + menu + " can be changed by " + user.name,
                           "chown -R root: " + menu + " && chmod -R go-w " + menu});
        }
        // When a file of the menu is refused, `readAdminMenu` returns before it reads the command
        // lines, so the loop below then has nothing to do.
        const AdminMenu admin = readAdminMenu(*settings.template_, user.uid);
        if (!admin.problem.empty()) {
          found.push_back({"the template's menu is refused: " + admin.problem,
                           "chown root: and chmod go-w the menu's files in " + menu});
        }
        for (const std::string& line : admin.commandLines) {
          // `hostLineOf` expands the line with no parameters and no variables, then applies
          // `hostLineKey`. With the same key on both sides, only the expansion can make them
          // differ: "run %1 now" loses its "%1" and is reported.
          if (line.find('%') != std::string::npos && hostLineOf(line) != hostLineKey(line)) {
            found.push_back({"the menu line '" + shownText(line) + "' changes as it is "
                             "expanded, and never runs as a host command in a locked session",
                             "write the line without %NAME% and %1 (%% is one %)"});
          }
        }
      }
    }
    if (!settings.fresh) {
      if (std::string problem = untrustedPath(settings.drive, user.uid); !problem.empty()) {
        found.push_back({"drive C: is refused: " + problem + "; every login ends there",
                         "remove the folder, or make it the user's and private"});
      }
    }
  }
  checkHome(user, found);
  checkSystem(user, system, found);
  return found;
}

// Each finding takes two lines. The closing line comes even for an empty list, and a count of 1
// takes the singular.
std::string loginReport(const LoginUser& user, const std::vector<Weakness>& weaknesses) {
  std::string text;
  for (const Weakness& weakness : weaknesses) {
    text += "weakness: " + weakness.what + "\n  remedy: " + weakness.remedy + "\n";
  }
  const std::size_t n = weaknesses.size();
  text += "The login of " + user.name + ": " +
          (n == 0 ? std::string("no weakness found") :
                    std::to_string(n) + (n == 1 ? " weakness" : " weaknesses")) +
          "\n";
  return text;
}

}  // namespace talvero::shell
