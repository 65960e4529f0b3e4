// --check-login: every weakness of a weak set-up is named with its remedy, and the set-up the
// administrators' guide builds has none.
#include "shell/login/login_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace talvero::shell {
namespace {

namespace fs = std::filesystem;
using talvero::testing::TempFolder;

// Reduces the findings to their texts, in order, so a test can compare the whole list at once, and
// checks on the way that each has a remedy. EXPECT is needed here, since gtest's ASSERT macros
// work only in functions that return void.
std::vector<std::string> whats(const std::vector<Weakness>& weaknesses) {
  std::vector<std::string> out;
  for (const Weakness& weakness : weaknesses) {
    EXPECT_FALSE(weakness.remedy.empty()) << weakness.what;
    out.push_back(weakness.what);
  }
  return out;
}

// The folder system stands for the root of the file system and goes to checkLogin as its last
// argument. The findings name files in it as /etc/..., without the temporary folder's path, while
// those about the home give its full path.
TEST(LoginCheckTest, AWeakSetUpHasEachWeaknessNamed) {
  TempFolder system;
  system.put("etc/pam.d/sshd",
             "# pam_env.so user_readenv=1 (a comment)\n"
             "session    required     pam_env.so user_readenv=1 envfile=/etc/default/locale\n");
  // readenv=1 is a different option from user_readenv=1: the list expected below has no entry for
  // this file.
  system.put("etc/pam.d/login", "session required pam_env.so readenv=1\n");
  system.put("usr/bin/at", "");
  system.put("etc/at.allow", "kiosk\n");
  system.put("usr/bin/crontab", "");
  system.put("lib/systemd/systemd-logind", "");
  // The setting is commented out, so it does not count as yes, and the last finding expected is
  // about it.
  system.put("etc/systemd/logind.conf", "[Login]\n#KillUserProcesses=yes\n");
  TempFolder home;
  home.put(".pam_environment", "MANPAGER=sh\n");
  home.put("config/login.conf", "prompt = yes\nsetup = yes\n");
  // The home belongs to the user running the test, and giving that user's uid is what makes the
  // home and its .pam_environment changeable by kiosk.
  const LoginUser user{"kiosk", ::getuid(), home.path(), "/bin/bash"};
  const std::string h = home.path().string();
  // Comparing whole vectors also fixes the order of the findings and rules out extra ones.
  EXPECT_EQ(whats(checkLogin(user, home / "config/login.conf", system.path())),
            (std::vector<std::string>{
                "the login shell of kiosk is /bin/bash: login, su and the secure shell's server "
                "start it, not talvero-shell",
                "prompt = yes: the C> prompt runs any host command",
                "setup = yes: the user can change the menu's selections and commands",
                "no template: the menu's commands are the drive's, which the user can change "
                "between logins",
                h + " can be written by kiosk: files that PAM, the secure shell's server and "
                    "programs read there (~/.pam_environment, ~/.ssh/rc) can be made",
                h + "/.pam_environment can be changed by kiosk",
                "/etc/pam.d/sshd reads the user's ~/.pam_environment (user_readenv=1)",
                "kiosk may queue at jobs, which run after the session has ended",
                "kiosk may have a crontab, whose commands run outside the session",
                "systemd-logind keeps a user's processes after the logout (KillUserProcesses is "
                "not yes)",
            }));
  // A login.conf that cannot be read is the first thing to mend.
  fs::create_symlink(home / "gone.conf", home / "dangling.conf");
  const std::vector<std::string> broken =
      whats(checkLogin(user, home / "dangling.conf", system.path()));
  // Guards the index below. Entry 0 is still the finding about the login shell, as the user is the
  // same one.
  ASSERT_GE(broken.size(), 2u);
  EXPECT_EQ(broken[1], (home / "dangling.conf").string() +
                           " is a link that leads nowhere: every login ends there");
}

// The same checks on a set-up that gives no findings, then with two things changed to show that
// each is noticed. Root is needed because the files must belong to somebody other than kiosk, and
// because chown hands one over later.
TEST(LoginCheckTest, TheGuidesKioskHasNoWeakness) {
  if (::getuid() != 0) GTEST_SKIP() << "root's folders beside the user's need root";
  // Passed on as a number, in LoginUser and to chown, so the test looks up no account of this
  // name.
  const uid_t kiosk = 54321;
  TempFolder system;
  system.put("etc/pam.d/sshd", "session required pam_env.so envfile=/etc/default/locale\n");
  system.put("usr/bin/at", "");
  system.put("etc/at.deny", "daemon\nkiosk\n");
  system.put("usr/bin/crontab", "");
  system.put("etc/cron.deny", "kiosk\n");
  system.put("lib/systemd/systemd-logind", "");
  system.put("etc/systemd/logind.conf", "[Login]\nKillUserProcesses=no\n");
  // The drop-in says yes where logind.conf says no, and the drop-in has to win, or the list below
  // would not be empty.
  system.put("etc/systemd/logind.conf.d/kiosk.conf", "[Login]\nKillUserProcesses=yes\n");
  TempFolder root;  // the administrator's: the menu, login.conf and the user's home
  ::chmod(root.path().c_str(), 0755);
  root.put("menu/TALVERO.DAT", " 11 0 0 10 \"KIOSK\"\r\n 3 \"1 - Less\"\r\n 0 \"less NOTE.TXT\"\r\n"
                               " 0 \"MENU\"\r\n 1 \"\"\r\n 99 5 15 15\r\n\x1a");
  root.put("menu/MENU.BAT", "TALVERO\r\nPROCESSI\r\n");
  root.put("menu/AUTOEXEC.BAT", "MENU\r\n");
  root.makeFolder("home");
  // Written here because the template's path is known only at run time. The chmod that follows
  // comes after the last file, so each is readable by others and writable by its owner alone when
  // the first check runs.
  root.put("login.conf", "template = " + (root / "menu").string() +
                             "\nprompt = no\nsetup = no\nfresh = yes\n");
  ::system(("chmod -R a+rX,go-w " + root.path().string()).c_str());
  const LoginUser user{"kiosk", kiosk, root / "home", "/usr/bin/talvero-shell"};
  EXPECT_EQ(whats(checkLogin(user, root / "login.conf", system.path())),
            std::vector<std::string>{});

  // The same with the template made the user's, and a menu line that never matches.
  root.put("menu/TALVERO.DAT", " 11 0 0 10 \"KIOSK\"\r\n 3 \"1 - Less\"\r\n 0 \"less %FILE%\"\r\n"
                               " 1 \"\"\r\n 99 5 15 15\r\n\x1a");
  ::chmod((root / "menu/TALVERO.DAT").c_str(), 0644);
  // Must succeed, or the template would still be root's and the first finding below could not
  // appear. One file given to kiosk is enough to report the whole template.
  ASSERT_EQ(::chown((root / "menu/MENU.BAT").c_str(), kiosk, kiosk), 0);
  EXPECT_EQ(whats(checkLogin(user, root / "login.conf", system.path())),
            (std::vector<std::string>{
                "the template " + (root / "menu").string() + " can be changed by kiosk",
                "the menu line 'less %FILE%' changes as it is expanded, and never runs as a host "
                "command in a locked session"}));
  EXPECT_EQ(loginReport(user, {}), "The login of kiosk: no weakness found\n");
  // The count in the last line takes the singular for one finding, and the remedy is indented
  // under the finding it belongs to.
  EXPECT_EQ(loginReport(user, {{"a", "b"}}), "weakness: a\n  remedy: b\nThe login of kiosk: 1 weakness\n");
}

}  // namespace
}  // namespace talvero::shell
