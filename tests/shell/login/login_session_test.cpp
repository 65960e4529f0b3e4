#include "shell/login/login_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/login/shell_options.h"
#include "support/temp_folder.h"

namespace talvero::shell {
namespace {

namespace fs = std::filesystem;
using talvero::testing::TempFolder;

const fs::path kHome = "/home/ann";

struct Case {
  std::string text;
  std::string drive;      // "" when an error is expected
  std::string template_;  // "-" for none
  bool prompt = true;
  std::string error;  // the error expected
};

TEST(LoginSettingsTest, ParsesSettingsStrictly) {
  const Case cases[] = {
      {"", "/home/ann/TALVERO", "-", true, ""},
      {"# only a comment\n\n   \n\t# another\n", "/home/ann/TALVERO", "-", true, ""},
      {"drive = ~/MENU\n", "/home/ann/MENU", "-", true, ""},
      {"drive=/srv/kiosk/\n", "/srv/kiosk", "-", true, ""},
      {"  drive\t=\t~/A B  \n", "/home/ann/A B", "-", true, ""},
      {"drive = ~\n", "/home/ann", "-", true, ""},
      {"drive = /srv/a/../b/./c\n", "/srv/b/c", "-", true, ""},
      {"template = /srv/menu\nprompt = no", "/home/ann/TALVERO", "/srv/menu", false, ""},
      {"drive = /x/$HOME/`id`\n", "/x/$HOME/`id`", "-", true, ""},  // nothing is evaluated
      {"prompt = yes\n", "/home/ann/TALVERO", "-", true, ""},
      {"drive = TALVERO\n", "", "", true,
       "line 1: 'TALVERO' is neither an absolute path nor one beginning with ~/"},
      {"drive = ~bob/x\n", "", "", true,
       "line 1: '~bob/x' is neither an absolute path nor one beginning with ~/"},
      {"\n\ncolour = 7\n", "", "", true, "line 3: unknown setting 'colour'"},
      {"drive ~/x\n", "", "", true, "line 1: not a setting (name = value)"},
      {"drive =\n", "", "", true, "line 1: no value for 'drive'"},
      {"drive = /a\ndrive = /b\n", "", "", true, "line 2: 'drive' given twice"},
      {"prompt = maybe\n", "", "", true, "line 1: prompt is yes or no, not 'maybe'"},
      {"prompt = YES\n", "", "", true, "line 1: prompt is yes or no, not 'YES'"},
      {"drive = /a\r\n", "", "", true, "line 1: a control character"},
      {std::string("drive = /a\0b\n", 13), "", "", true, "line 1: a control character"},
      {"# fine\ndrive = /\x1b]2;x\x07\n", "", "", true, "line 2: a control character"},
      {"\xc3\xa9 = 1\n", "", "", true,
       "line 1: unknown setting '?"
       "?'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LoginSettingsRead read = parseLoginSettings(c.text, kHome);
    if (c.drive.empty()) {
      EXPECT_FALSE(read.settings);
      EXPECT_EQ(read.error, c.error);
      continue;
    }
    ASSERT_TRUE(read.settings) << read.error;
    EXPECT_EQ(read.settings->drive, fs::path(c.drive));
    EXPECT_EQ(read.settings->template_ ? read.settings->template_->string() : "-", c.template_);
    EXPECT_EQ(read.settings->prompt, c.prompt);
  }
}

TEST(LoginSettingsTest, ReadsOnlyARegularFileOfAReasonableSize) {
  TempFolder folder;
  const fs::path missing = folder.path() / "missing.conf";
  const LoginSettingsRead none = readLoginSettings(missing, kHome);
  ASSERT_TRUE(none.settings);
  EXPECT_EQ(none.settings->drive, fs::path("/home/ann/TALVERO"));

  folder.put("login.conf", "drive = /srv/kiosk\n");
  const LoginSettingsRead file = readLoginSettings(folder.path() / "login.conf", kHome);
  ASSERT_TRUE(file.settings) << file.error;
  EXPECT_EQ(file.settings->drive, fs::path("/srv/kiosk"));

  folder.put("bad.conf", "drive = /a\nsize = 3\n");
  EXPECT_EQ(readLoginSettings(folder.path() / "bad.conf", kHome).error,
            (folder.path() / "bad.conf").string() + ", line 2: unknown setting 'size'");

  folder.put("big.conf", std::string(kLoginConfigLimit + 1, '#'));
  EXPECT_EQ(readLoginSettings(folder.path() / "big.conf", kHome).error,
            (folder.path() / "big.conf").string() + ", larger than 64 KiB");

  // A folder, a pipe nobody writes to, an endless device: none is read, none holds the login up.
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.conf").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder.path() / "zero.conf");
  for (const fs::path& odd :
       {folder.path(), folder.path() / "pipe.conf", folder.path() / "zero.conf"}) {
    SCOPED_TRACE(odd);
    const LoginSettingsRead read = readLoginSettings(odd, kHome);
    EXPECT_FALSE(read.settings);
    EXPECT_EQ(read.error, odd.string() + ", not a file");
  }
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const auto kGoOn = [] { return false; };

class PrepareDriveTest : public ::testing::Test {
 protected:
  PrepareDriveTest() {
    admin.put("TALVERO.DAT", " 11 0 0 10 \"ADMIN\"\r\n\x1a");
    admin.put("MENU.BAT", "TALVERO\r\nPROCESSI\r\n");
    fs::create_directory(admin.path() / "LOTUS");
    admin.put("LOTUS/SHEET.WK1", "sheet");
    fs::create_symlink("/nowhere/SHARED.TXT", admin.path() / "SHARED.TXT");
    fs::create_directory_symlink("/srv", admin.path() / "SRV");
    ::mkfifo((admin.path() / "PIPE").c_str(), 0600);
    fs::permissions(admin.path() / "MENU.BAT", fs::perms::owner_read | fs::perms::group_read);
  }
  LoginSettings settingsFor(const fs::path& drive, bool withTemplate) const {
    LoginSettings settings;
    settings.drive = drive;
    if (withTemplate) settings.template_ = admin.path();
    return settings;
  }
  TempFolder admin;
  TempFolder home;
};

TEST_F(PrepareDriveTest, ATemplateIsCopiedWholeWithItsLinksAndNothingElse) {
  const fs::path drive = home.path() / "users" / "ann" / "TALVERO";
  ASSERT_EQ(prepareDrive(settingsFor(drive, true), "/nowhere/talvero-demo", kGoOn), "");
  EXPECT_EQ(bytesOf(drive / "TALVERO.DAT"), " 11 0 0 10 \"ADMIN\"\r\n\x1a");
  EXPECT_EQ(bytesOf(drive / "MENU.BAT"), "TALVERO\r\nPROCESSI\r\n");
  EXPECT_EQ(bytesOf(drive / "LOTUS" / "SHEET.WK1"), "sheet");
  EXPECT_EQ(fs::read_symlink(drive / "SHARED.TXT"), fs::path("/nowhere/SHARED.TXT"));
  EXPECT_EQ(fs::read_symlink(drive / "SRV"), fs::path("/srv"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(drive / "PIPE")));
  EXPECT_NE(fs::status(drive / "MENU.BAT").permissions() & fs::perms::owner_write, fs::perms::none)
      << "the user's copy is theirs to change";
  // Nothing but the drive was made beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(drive.parent_path()), fs::directory_iterator()),
            1);
}

TEST_F(PrepareDriveTest, TheDemoMenuIsWrittenByTheDemoTool) {
  const fs::path drive = home.path() / "TALVERO";
  ASSERT_EQ(
      prepareDrive(settingsFor(drive, false), fs::path(TALVERO_BIN_DIR) / "talvero-demo", kGoOn),
      "");
  int batchFiles = 0;
  for (const auto& entry : fs::directory_iterator(drive)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    batchFiles += name == "AUTOEXEC.BAT" || name == "MENU.BAT";
  }
  EXPECT_EQ(batchFiles, 2);
}

TEST_F(PrepareDriveTest, AnExistingDriveIsUsedAsItIs) {
  const fs::path drive = home.path() / "TALVERO";
  fs::create_directory(drive);
  home.put("TALVERO/MINE.BAT", "mine");
  EXPECT_EQ(prepareDrive(settingsFor(drive, true), "/nowhere/talvero-demo", kGoOn), "");
  EXPECT_EQ(home.get("TALVERO/MINE.BAT"), "mine");
  EXPECT_FALSE(fs::exists(drive / "MENU.BAT"));
}

TEST_F(PrepareDriveTest, FailuresLeaveNothingHalfMade) {
  const fs::path drive = home.path() / "TALVERO";
  home.put("FILE", "x");
  fs::create_symlink(home.path() / "gone", home.path() / "DANGLING");
  struct Failure {
    LoginSettings settings;
    std::string demoTool;
    std::string error;
  };
  LoginSettings missingTemplate = settingsFor(drive, false);
  missingTemplate.template_ = admin.path() / "missing";
  const Failure failures[] = {
      {settingsFor(home.path() / "FILE", true), "",
       (home.path() / "FILE").string() + " is not a folder"},
      {settingsFor(home.path() / "DANGLING", true), "",
       (home.path() / "DANGLING").string() + " is a link that leads nowhere"},
      {missingTemplate, "",
       "the template " + (admin.path() / "missing").string() + " is not a folder"},
      {settingsFor(drive, false), "/nowhere/talvero-demo", "/nowhere/talvero-demo is missing"},
      {settingsFor(drive, false), "/bin/false",
       "the demo menu could not be written into " + drive.string()},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.error);
    EXPECT_EQ(prepareDrive(f.settings, f.demoTool, kGoOn), f.error);
    EXPECT_EQ(home.names(), (std::vector<std::string>{"DANGLING", "FILE"}));
  }
}

TEST_F(PrepareDriveTest, AnEndedSessionStopsTheCopyAndRemovesIt) {
  const fs::path drive = home.path() / "TALVERO";
  // The copy asks before each entry and once more when the drive is made, before it takes its
  // place: a session that ends at any of these asks leaves nothing.
  int asks = 0;
  {
    TempFolder other;
    ASSERT_EQ(prepareDrive(settingsFor(other.path() / "TALVERO", true), "",
                           [&] { return ++asks < 0; }),
              "");
  }
  ASSERT_GT(asks, 6);
  for (int stopAt = 1; stopAt <= asks; ++stopAt) {
    SCOPED_TRACE(stopAt);
    int asked = 0;
    EXPECT_EQ(prepareDrive(settingsFor(drive, true), "", [&] { return ++asked >= stopAt; }),
              "the session ended");
    EXPECT_TRUE(home.names().empty());
  }
  // The demo menu is written whole, then the ask comes.
  EXPECT_EQ(prepareDrive(settingsFor(drive, false), fs::path(TALVERO_BIN_DIR) / "talvero-demo",
                         [] { return true; }),
            "the session ended");
  EXPECT_TRUE(home.names().empty());
}

TEST(ShellOptionsTest, LoginSessions) {
  struct Line {
    std::vector<std::string> arguments;
    bool loginName;
    ShellOptions::Action action;
    bool login;
    std::string config;
    std::string error;
  };
  const Line lines[] = {
      {{}, true, ShellOptions::interact, true, "", ""},
      {{"-l"}, false, ShellOptions::interact, true, "", ""},
      {{"--login", "--config", "/etc/kiosk.conf"},
       false,
       ShellOptions::interact,
       true,
       "/etc/kiosk.conf",
       ""},
      {{"--config", "k.conf"}, true, ShellOptions::interact, true, "k.conf", ""},
      {{}, false, ShellOptions::interact, false, "", ""},
      {{"-c", "MENU"}, false, ShellOptions::runLine, false, "", ""},
      {{"-c", "sh"},
       true,
       ShellOptions::usageError,
       false,
       "",
       "option -c cannot be used in a login session"},
      {{"-l", "-c", "sh"},
       false,
       ShellOptions::usageError,
       false,
       "",
       "option -c cannot be used in a login session"},
      {{"--config", "k.conf"},
       false,
       ShellOptions::usageError,
       false,
       "",
       "option --config needs -l"},
      {{"-l", "--config"},
       false,
       ShellOptions::usageError,
       false,
       "",
       "option --config needs a file"},
      {{"-l", "--config", "a", "--config", "b"},
       false,
       ShellOptions::usageError,
       false,
       "",
       "option --config given twice"},
  };
  for (const Line& line : lines) {
    const ShellOptions options = parseShellOptions(line.arguments, line.loginName);
    EXPECT_EQ(options.action, line.action) << options.error;
    EXPECT_EQ(options.error, line.error);
    if (options.action == ShellOptions::usageError) continue;
    EXPECT_EQ(options.login, line.login);
    EXPECT_EQ(options.config, line.config);
  }
}

}  // namespace
}  // namespace talvero::shell
