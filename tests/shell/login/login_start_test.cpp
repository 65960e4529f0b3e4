// What a login session trusts and takes at its start: the paths of its drive and template, the
// administrator's menu, the environment, the locale, and the session folders left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>

#include "shell/login/admin_menu.h"
#include "shell/login/login_session.h"
#include "shell/login/login_start.h"
#include "shell/login/path_trust.h"
#include "shell/login/session_environment.h"
#include "support/temp_folder.h"

extern char** environ;

namespace talvero::shell {
namespace {

namespace fs = std::filesystem;
using talvero::testing::TempFolder;

constexpr uid_t kOther = 54321;  // a user who is neither root nor the session's

// The folders and files a session takes its drive or menu from: root's or the user's, nobody
// else's to write (a folder of root's with the sticky bit, as /tmp, may lie on the way).
TEST(PathTrustTest, OnlyRootOrTheUserAndNobodyElseWriting) {
  TempFolder folder;  // below /tmp: root's, sticky, on the way
  const uid_t me = ::getuid();
  const fs::path base = folder.path();
  ::chmod(base.c_str(), 0755);
  folder.makeFolder("menu");
  folder.put("menu/TALVERO.DAT", "x");
  ::chmod((base / "menu").c_str(), 0755);
  ::chmod((base / "menu/TALVERO.DAT").c_str(), 0644);
  EXPECT_EQ(untrustedPath(base / "menu", me), "");
  EXPECT_EQ(untrustedPath(base / "menu/NOT/YET/MADE", me), "");  // what is there counts
  EXPECT_EQ(untrustedFile(base / "menu/TALVERO.DAT", me), "");

  ::chmod((base / "menu").c_str(), 0775);
  EXPECT_EQ(untrustedPath(base / "menu", me), (base / "menu").string() + " can be written by others");
  EXPECT_EQ(untrustedPath(base / "menu/X", me), (base / "menu").string() + " can be written by others");
  ::chmod((base / "menu").c_str(), 01777);  // sticky, but the folder itself, and not root's...
  EXPECT_EQ(untrustedPath(base / "menu", me), (base / "menu").string() + " can be written by others");
  ::chmod((base / "menu").c_str(), 0755);
  ::chmod((base / "menu/TALVERO.DAT").c_str(), 0666);
  EXPECT_EQ(untrustedFile(base / "menu/TALVERO.DAT", me),
            (base / "menu/TALVERO.DAT").string() + " can be written by others");
  ::chmod((base / "menu/TALVERO.DAT").c_str(), 0644);
  fs::create_symlink(base / "menu/TALVERO.DAT", base / "LINK.DAT");
  EXPECT_EQ(untrustedFile(base / "LINK.DAT", me), (base / "LINK.DAT").string() + " is not a plain file");

  // A link is followed: what counts is where it leads.
  folder.makeFolder("open");
  ::chmod((base / "open").c_str(), 0777);
  fs::create_symlink(base / "open", base / "looks-fine");
  EXPECT_EQ(untrustedPath(base / "looks-fine", me), (base / "open").string() + " can be written by others");

  if (me != 0) GTEST_SKIP() << "another user's folder needs root to be made";
  // A drive another user made first (the 777 folder with its own AUTOEXEC.BAT).
  folder.makeFolder("theirs");
  ASSERT_EQ(::chown((base / "theirs").c_str(), kOther, kOther), 0);
  ::chmod((base / "theirs").c_str(), 0700);
  EXPECT_EQ(untrustedPath(base / "theirs", me), (base / "theirs").string() + " belongs to another user");
  EXPECT_EQ(untrustedPath(base / "theirs", kOther), "");
  ASSERT_EQ(::chown((base / "menu/TALVERO.DAT").c_str(), kOther, kOther), 0);
  EXPECT_EQ(untrustedFile(base / "menu/TALVERO.DAT", me),
            (base / "menu/TALVERO.DAT").string() + " belongs to another user");
  // The user's own and root's both count.
  EXPECT_EQ(untrustedPath(base / "menu", kOther), "");
}

// A menu data file of two lines with their commands, as the setup program writes it.
constexpr std::string_view kMenuData =
    " 11 0 0 10 \"ADMIN\"\r\n"
    " 3 \"1 - Less\"\r\n"
    " 0 \"less NOTE.TXT\"\r\n"
    " 0 \"MENU\"\r\n"
    " 1 \"\"\r\n"
    " 4 \"2 - Date\"\r\n"
    " 0 \"@date +%%H \"\r\n"
    " 0 \"less %1\"\r\n"
    " 1 \"\"\r\n"
    " 99 5 15 15\r\n\x1a";

TEST(AdminMenuTest, TheMenusCommandLinesAndCycleFilesAreTakenWhole) {
  TempFolder folder;
  folder.put("talvero.dat", kMenuData);
  folder.put("Menu.Bat", "TALVERO\r\nPROCESSI\r\n");
  for (const char* name : {"talvero.dat", "Menu.Bat"}) ::chmod((folder / name).c_str(), 0644);
  const AdminMenu menu = readAdminMenu(folder.path(), ::getuid());
  EXPECT_EQ(menu.problem, "");
  EXPECT_EQ(menu.commandLines,
            (std::vector<std::string>{"less NOTE.TXT", "MENU", "@date +%%H ", "less %1"}));
  EXPECT_EQ(menu.menuBatch, "TALVERO\r\nPROCESSI\r\n");
  EXPECT_EQ(menu.autoexec, std::nullopt);

  // Matched as the batch file's expansion leaves the line.
  const HostLimits limits = lockedSessionLimits(menu, false);
  EXPECT_TRUE(limits.allowsHostLine("less NOTE.TXT"));
  EXPECT_TRUE(limits.allowsHostLine("date +%H"));
  EXPECT_TRUE(limits.allowsHostLine(" @ date +%H"));
  EXPECT_FALSE(limits.allowsHostLine("date +%%H"));
  EXPECT_FALSE(limits.allowsHostLine("less NOTE.TXT;sh"));
  EXPECT_FALSE(limits.allowsHostLine("less %1"));
  EXPECT_FALSE(limits.setupProgram);
  EXPECT_TRUE(limits.wholeBatchFiles);
  ASSERT_NE(limits.heldBatchFile("AUTOEXEC.BAT"), nullptr);
  EXPECT_EQ(*limits.heldBatchFile("AUTOEXEC.BAT"), std::nullopt);
  EXPECT_EQ(*limits.heldBatchFile("MENU.BAT"), "TALVERO\r\nPROCESSI\r\n");

  // A file of the menu that others can write is no administrator's.
  ::chmod((folder / "Menu.Bat").c_str(), 0666);
  EXPECT_EQ(readAdminMenu(folder.path(), ::getuid()).problem,
            (folder / "Menu.Bat").string() + " can be written by others");
  // A damaged file gives what was read before the damage.
  ::chmod((folder / "Menu.Bat").c_str(), 0644);
  folder.put("talvero.dat", " 11 0 0 10 \"ADMIN\"\r\n 3 \"1 - A\"\r\n 0 \"less A\"\r\n 0");
  EXPECT_EQ(readAdminMenu(folder.path(), ::getuid()).commandLines,
            std::vector<std::string>{"less A"});
}

TEST(SessionEnvironmentTest, TheSystemsLocaleFile) {
  const auto settings = localeSettings(
      "#  File generated by update-locale\n"
      "LANG=\"de_DE.UTF-8\"\n"
      "  LC_TIME='en_GB.UTF-8'\n"
      "export LANGUAGE=de_DE:en\r\n"
      "LC_ALL=$(id)\n"
      "LD_PRELOAD=/tmp/x.so\n"
      "PATH=/tmp\n"
      "LC_=x\n"
      "garbage\n");
  EXPECT_EQ(settings, (std::vector<std::pair<std::string, std::string>>{
                          {"LANG", "de_DE.UTF-8"},
                          {"LC_TIME", "en_GB.UTF-8"},
                          {"LANGUAGE", "de_DE:en"}}));

  TempFolder folder;
  folder.put("locale", "LANG=C.UTF-8\nLC_TIME=en_GB.UTF-8\n");
  const char* langBefore = std::getenv("LANG");
  const std::string saved = langBefore ? langBefore : "";
  ::unsetenv("LANG");
  ::setenv("LC_TIME", "POSIX", 1);
  takeSystemLocale((folder / "locale").c_str());
  EXPECT_STREQ(std::getenv("LANG"), "C.UTF-8");
  EXPECT_STREQ(std::getenv("LC_TIME"), "POSIX");  // what the login brought stays
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  folder.put("locale", "LANG=C.UTF-8\n");
  takeSystemLocale((folder / "locale").c_str());
  EXPECT_STREQ(std::getenv("LANG"), "fr_FR.UTF-8");  // a login with LANG keeps it
  ::unsetenv("LC_TIME");
  if (langBefore) ::setenv("LANG", saved.c_str(), 1); else ::unsetenv("LANG");
}

TEST(SessionEnvironmentTest, ALockedSessionsProgramsGetOnlyTheShortList) {
  std::vector<std::string> before;
  for (char** e = environ; *e != nullptr; ++e) before.emplace_back(*e);
  ::setenv("LD_PRELOAD", "/tmp/evil.so", 1);
  ::setenv("MANPAGER", "sh -c sh", 1);
  ::setenv("LESSOPEN", "|sh", 1);
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("LC_CTYPE", "C.UTF-8", 1);
  ::setenv("HOME", "/tmp/elsewhere", 1);
  ::setenv("PATH", "/tmp/bin:/usr/bin", 1);
  ::setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  cleanSessionEnvironment("/home/ann", "ann");
  std::vector<std::string> after;
  for (char** e = environ; *e != nullptr; ++e) after.emplace_back(*e);
  std::sort(after.begin(), after.end());
  std::vector<std::string> expected = {"HOME=/home/ann", "LC_CTYPE=C.UTF-8", "LOGNAME=ann",
                                       std::string("PATH=") + kSessionPath,
                                       "TERM=xterm-256color", "USER=ann",
                                       "XDG_RUNTIME_DIR=/run/user/1000"};
  for (const std::string& entry : before) {
    const std::string name = entry.substr(0, entry.find('='));
    if ((name.starts_with("LC_") || name == "LANG" || name == "LANGUAGE" || name == "COLORTERM" ||
         name == "TALVERO_PALETTE" || name == "TALVERO_WINDOW") &&
        name != "LC_CTYPE") {
      expected.push_back(entry);
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
  ::clearenv();
  for (const std::string& entry : before) ::putenv(const_cast<char*>(strdup(entry.c_str())));
}

TEST(SessionFolderTest, AFolderNoSessionHoldsIsRemovedAtTheNextLogin) {
  TempFolder runtime;
  ::chmod(runtime.path().c_str(), 0700);
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = before ? before : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  std::string problem;
  UniqueFd lock;
  const auto running = makeSessionFolder(problem, &lock);
  ASSERT_TRUE(running) << problem;
  const auto left = makeSessionFolder(problem);  // its session's watcher was killed
  ASSERT_TRUE(left) << problem;
  runtime.put(fs::path(*left).filename().string() + "/C/AUTOEXEC.BAT", "MENU\r\n");
  runtime.makeFolder("talvero-other");
  EXPECT_EQ(removeStaleSessionFolders(), 1);
  EXPECT_TRUE(fs::exists(*running));
  EXPECT_FALSE(fs::exists(*left));
  EXPECT_TRUE(fs::exists(runtime / "talvero-other"));
  lock.reset();
  EXPECT_EQ(removeStaleSessionFolders(), 1);
  EXPECT_FALSE(fs::exists(*running));
  if (before) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else ::unsetenv("XDG_RUNTIME_DIR");
}

// A configuration that is there but cannot be read ends the login; only one not there at all
// gives the defaults, which lock the session.
TEST(LoginSettingsTest, ALostConfigurationEndsTheLogin) {
  TempFolder folder;
  fs::create_symlink(folder / "gone.conf", folder / "login.conf");
  const LoginSettingsRead dangling = readLoginSettings(folder / "login.conf", "/home/ann");
  EXPECT_FALSE(dangling.settings);
  EXPECT_EQ(dangling.error, (folder / "login.conf").string() + " is a link that leads nowhere");
  const LoginSettingsRead none = readLoginSettings(folder / "none.conf", "/home/ann");
  ASSERT_TRUE(none.settings);
  EXPECT_FALSE(none.settings->prompt);
  EXPECT_FALSE(none.settings->setup);
  if (::getuid() == 0) return;  // root reads any file
  folder.put("locked.conf", "prompt = yes\n");
  ::chmod((folder / "locked.conf").c_str(), 0);
  EXPECT_FALSE(readLoginSettings(folder / "locked.conf", "/home/ann").settings);
}

}  // namespace
}  // namespace talvero::shell

namespace talvero::shell {
namespace {

// The session's start and end reach the system's log as one record each, in the log's format.
TEST(SessionLogTest, TheStartAndTheEndAreOneRecordEach) {
  TempFolder folder;
  const std::string socketPath = (folder / "log").string();
  const UniqueFd log(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  ASSERT_TRUE(log);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(log.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  LoginStart start;
  start.root = "/tmp/talvero-session.x/C";
  ASSERT_TRUE(logSessionStart(start, socketPath.c_str()));
  ASSERT_TRUE(logSessionEnd(socketPath.c_str()));
  const auto next = [&] {
    char buffer[512];
    const ssize_t n = ::recv(log.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    return n < 0 ? std::string("<none>") : std::string(buffer, static_cast<std::size_t>(n));
  };
  const passwd* entry = ::getpwuid(::getuid());
  const std::string user = entry ? entry->pw_name : std::to_string(::getuid());
  const std::string head = "<86>talvero-shell[" + std::to_string(::getpid()) + "]: ";
  EXPECT_EQ(next(), head + "session of " + user + " started on drive C: /tmp/talvero-session.x/C (locked)");
  EXPECT_EQ(next(), head + "session of " + user + " ended");
  EXPECT_EQ(logRecord("a\x1b]2;x\x07"), head + "a?]2;x?");  // no control character passes
  EXPECT_FALSE(logSessionEnd((folder / "none").c_str()));   // no log: nothing else happens
}

}  // namespace
}  // namespace talvero::shell

namespace talvero::shell {
namespace {

// Sections: a user's or a group's settings outweigh those for every login, a later section an
// earlier one; a section for someone else is read as strictly and changes nothing.
TEST(LoginSectionsTest, AUsersAndAGroupsSettingsOutweighTheRest) {
  const LoginIdentity ann{"ann", {"ann", "kiosk"}};
  const LoginIdentity bob{"bob", {"bob", "staff"}};
  const std::string text =
      "prompt = no\n"
      "template = /srv/menu\n"
      "[group staff]\n"
      "prompt = yes\n"
      "setup = yes\n"
      "[group kiosk]\n"
      "fresh = yes\n"
      "  [ user  ann ]  \n"
      "template = /srv/ann\n"
      "[user bob]\n"
      "setup = no\n";
  const LoginSettingsRead forAnn = parseLoginSettings(text, "/home/ann", ann);
  ASSERT_TRUE(forAnn.settings) << forAnn.error;
  EXPECT_FALSE(forAnn.settings->prompt);
  EXPECT_FALSE(forAnn.settings->setup);
  EXPECT_TRUE(forAnn.settings->fresh);
  EXPECT_EQ(forAnn.settings->template_, fs::path("/srv/ann"));
  const LoginSettingsRead forBob = parseLoginSettings(text, "/home/bob", bob);
  ASSERT_TRUE(forBob.settings) << forBob.error;
  EXPECT_TRUE(forBob.settings->prompt);
  EXPECT_FALSE(forBob.settings->setup);  // his own section comes after his group's
  EXPECT_FALSE(forBob.settings->fresh);
  EXPECT_EQ(forBob.settings->template_, fs::path("/srv/menu"));
  const LoginSettingsRead nobody = parseLoginSettings(text, "/home/x");
  ASSERT_TRUE(nobody.settings);
  EXPECT_FALSE(nobody.settings->prompt);

  struct Refused {
    std::string text;
    std::string error;
  };
  const Refused refused[] = {
      {"[kiosk]\n", "line 1: not a section ([user NAME] or [group NAME])"},
      {"[group]\n", "line 1: not a section ([user NAME] or [group NAME])"},
      {"[group a b]\n", "line 1: not a section ([user NAME] or [group NAME])"},
      {"[user ann\n", "line 1: not a section ([user NAME] or [group NAME])"},
      {"[user zed]\nprompt = maybe\n", "line 2: prompt is yes or no, not 'maybe'"},
      {"[user zed]\nsetup = no\nsetup = no\n", "line 3: 'setup' given twice"},
      {"[user zed]\ncolour = 7\n", "line 2: unknown setting 'colour'"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.text);
    const LoginSettingsRead read = parseLoginSettings(r.text, "/home/ann", ann);
    EXPECT_FALSE(read.settings);
    EXPECT_EQ(read.error, r.error);
  }
  // The same setting again in a section of its own is no repeat.
  EXPECT_TRUE(parseLoginSettings("prompt = no\n[user ann]\nprompt = yes\n", "/h", ann).settings->prompt);
}

TEST(LoginSectionsTest, TheIdentityIsTheSystems) {
  const LoginIdentity root = identityOf(0);
  EXPECT_EQ(root.user, "root");
  EXPECT_NE(std::find(root.groups.begin(), root.groups.end(), "root"), root.groups.end());
}

}  // namespace
}  // namespace talvero::shell

namespace talvero::shell {
namespace {

TEST(LoginSettingsTest, IdleLogoutIsMinutesUpToADay) {
  const auto minutes = [](const std::string& text) {
    const LoginSettingsRead read = parseLoginSettings(text, "/home/ann");
    return read.settings ? std::to_string(read.settings->idleMinutes) : read.error;
  };
  EXPECT_EQ(minutes(""), "0");
  EXPECT_EQ(minutes("idle_logout = 10\n"), "10");
  EXPECT_EQ(minutes("idle_logout = 0\n"), "0");
  EXPECT_EQ(minutes("idle_logout = 1440\n"), "1440");
  for (const char* bad : {"1441", "-1", "5m", "99999999999999999999", "1 0"}) {
    EXPECT_EQ(minutes(std::string("idle_logout = ") + bad + "\n"),
              std::string("line 1: idle_logout is minutes from 0 to 1440, not '") + bad + "'");
  }
}

}  // namespace
}  // namespace talvero::shell
