/*
 * Follows a login from its settings to a running session: the text of login.conf becomes
 * LoginSettings, prepareDrive fills the user's drive from a template or with the demo tool, the
 * environment is locked and claimDrive keeps a second session off the drive. The shell's login
 * options are checked at the end. Files are made in temporary folders, but some tests run the
 * built talvero-demo from TALVERO_BIN_DIR or read the documents under TALVERO_SOURCE_DIR. The
 * locking test changes the environment of the test process itself, and SHELL and LESSSECURE stay
 * set after it.
 */
#include "shell/login/login_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "shell/login/shell_options.h"
#include "support/temp_folder.h"

namespace talvero::shell {
namespace {

namespace fs = std::filesystem;
using talvero::testing::TempFolder;

// A fixed home for the settings tests, so the paths expected can be written out: "~/MENU" must
// become /home/ann/MENU. The tests that use it create nothing there.
const fs::path kHome = "/home/ann";

// One login.conf text with the settings or the error it must give. An empty drive marks a row that
// must fail; its other settings are then not compared.
struct Case {
  std::string text;
  std::string drive;      // "" when an error is expected
  std::string template_;  // "-" for none
  // The true here is a default of the table, not of the settings: an empty login.conf gives prompt
  // = no, so rows that load say false themselves.
  bool prompt = true;
  std::string error;  // the error expected
  // These three stand after error so that a row expecting them to be off can end at its error
  // text.
  bool setup = false;
  bool fresh = false;
  bool dosPrograms = false;
};

TEST(LoginSettingsTest, ParsesSettingsStrictly) {
  // The row with a NUL gives its length, 13, because a string built from the literal alone would
  // stop at the NUL. In the last row each of the two bytes of the accented letter is shown as "?",
  // and the literal is split so that no compiler that still knows trigraphs reads the two question
  // marks and the quote as one.
  const Case cases[] = {
      {"", "/home/ann/TALVERO", "-", false, ""},
      {"# only a comment\n\n   \n\t# another\n", "/home/ann/TALVERO", "-", false, ""},
      {"drive = ~/MENU\n", "/home/ann/MENU", "-", false, ""},
      {"drive=/srv/kiosk/\n", "/srv/kiosk", "-", false, ""},
      {"  drive\t=\t~/A B  \n", "/home/ann/A B", "-", false, ""},
      {"drive = ~\n", "/home/ann", "-", false, ""},
      {"drive = /srv/a/../b/./c\n", "/srv/b/c", "-", false, ""},
      {"template = /srv/menu\nprompt = no", "/home/ann/TALVERO", "/srv/menu", false, ""},
      {"drive = /x/$HOME/`id`\n", "/x/$HOME/`id`", "-", false, ""},  // nothing is evaluated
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
      {"setup = no\nfresh = yes\n", "/home/ann/TALVERO", "-", false, "", false, true},
      {"fresh = no\nsetup = yes\n", "/home/ann/TALVERO", "-", false, "", true, false},
      {"setup = off\n", "", "", true, "line 1: setup is yes or no, not 'off'"},
      {"fresh = 1\n", "", "", true, "line 1: fresh is yes or no, not '1'"},
      {"dos_programs = yes\n", "/home/ann/TALVERO", "-", false, "", false, false, true},
      {"dos_programs = on\n", "", "", true, "line 1: dos_programs is yes or no, not 'on'"},
      // A comment after a value, as an example copied carelessly would have it.
      {"prompt = no  # end the session\n", "", "", true,
       "line 1: a comment in the value of 'prompt' (a comment goes on a line of its own)"},
      {"drive = ~/TALVERO # absolute\n", "", "", true,
       "line 1: a comment in the value of 'drive' (a comment goes on a line of its own)"},
      {"template = /srv/#menu\n", "", "", true,
       "line 1: a comment in the value of 'template' (a comment goes on a line of its own)"},
      {"  # indented comment\nprompt = no\n", "/home/ann/TALVERO", "-", false, ""},
      {"\xc3\xa9 = 1\n", "", "", true,
       "line 1: unknown setting '?"
       "?'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LoginSettingsRead read = parseLoginSettings(c.text, kHome);
    // Rows for errors end here; the checks below dereference settings, which such a row must not
    // have.
    if (c.drive.empty()) {
      EXPECT_FALSE(read.settings);
      EXPECT_EQ(read.error, c.error);
      continue;
    }
    ASSERT_TRUE(read.settings) << read.error;
    EXPECT_EQ(read.settings->drive, fs::path(c.drive));
    // "-" stands for no template, so an absent one and a path can be compared as strings.
    EXPECT_EQ(read.settings->template_ ? read.settings->template_->string() : "-", c.template_);
    EXPECT_EQ(read.settings->prompt, c.prompt);
    EXPECT_EQ(read.settings->setup, c.setup);
    EXPECT_EQ(read.settings->fresh, c.fresh);
    EXPECT_EQ(read.settings->dosPrograms, c.dosPrograms);
  }
}

// The example the package ships is the one the administrators' guide and the manual page quote,
// and it loads as written.
TEST(LoginSettingsTest, TheShippedExampleIsQuotedWholeAndLoads) {
  const fs::path source = TALVERO_SOURCE_DIR;
  // Gives an empty string for a file that cannot be opened, which is why the example is tested for
  // emptiness before it is used.
  auto text = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string example = text(source / "docs/examples/login.conf");
  // An empty example would be found in any guide, since searching for an empty string succeeds at
  // position 0, and the comparison further down would prove nothing.
  ASSERT_FALSE(example.empty());
  const LoginSettingsRead read = readLoginSettings(source / "docs/examples/login.conf", kHome);
  ASSERT_TRUE(read.settings) << read.error;
  EXPECT_EQ(read.settings->drive, fs::path("/home/ann/TALVERO"));
  // Copied as it stands it works: the template it names is left as a comment until it is made.
  EXPECT_FALSE(read.settings->template_);
  EXPECT_FALSE(read.settings->prompt);
  EXPECT_FALSE(read.settings->setup);
  EXPECT_TRUE(read.settings->fresh);
  EXPECT_EQ(read.settings->idleMinutes, 0);
  EXPECT_FALSE(read.settings->dosPrograms);
  // The guide indents it by four blanks as a block of code; the manual page sets it as it is.
  std::string indented;
  // Builds the guide's form of the example line by line: four blanks before a line with text,
  // nothing before an empty one, so the guide needs no trailing blanks. The steps go from newline
  // to newline and count on the example ending with one.
  for (std::size_t at = 0; at < example.size();) {
    const std::size_t end = example.find('\n', at);
    const std::string line = example.substr(at, end - at);
    indented += (line.empty() ? "" : "    ") + line + "\n";
    at = end + 1;
  }
  // The block is searched for as one piece, so a single line changed in either place, or a
  // different order, fails the test. Whoever edits the example must edit the guide and the manual
  // page with it.
  EXPECT_NE(text(source / "docs/administrators.md").find(indented), std::string::npos)
      << "docs/administrators.md does not quote docs/examples/login.conf";
  EXPECT_NE(text(source / "docs/man/talvero-shell.1").find(".nf\n" + example + ".fi\n"),
            std::string::npos)
      << "the manual page does not quote docs/examples/login.conf";
}

// A missing file and an odd one are told apart: without login.conf the defaults apply and the
// login goes on, but a file that is there and cannot be used gives an error that begins with its
// path.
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

  // One byte over the limit. The content is a single long comment, which would be valid at a
  // smaller size, so the size is the sole reason for the refusal.
  folder.put("big.conf", std::string(kLoginConfigLimit + 1, '#'));
  EXPECT_EQ(readLoginSettings(folder.path() / "big.conf", kHome).error,
            (folder.path() / "big.conf").string() + ", larger than 64 KiB");

  // A folder, a pipe nobody writes to, an endless device: none is read, none holds the login up.
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.conf").c_str(), 0600), 0);
  // Reached through a link, so the kind of file has to be judged at the link's target. Reading
  // this device up to its end would never finish.
  fs::create_symlink("/dev/zero", folder.path() / "zero.conf");
  for (const fs::path& odd :
       {folder.path(), folder.path() / "pipe.conf", folder.path() / "zero.conf"}) {
    SCOPED_TRACE(odd);
    // Opening a pipe for reading normally waits for a writer, so a mistake here would show as a
    // test that hangs and not as a failed check.
    const LoginSettingsRead read = readLoginSettings(odd, kHome);
    EXPECT_FALSE(read.settings);
    EXPECT_EQ(read.error, odd.string() + ", not a file");
  }
}

// Reads in binary so that CR LF ends and the closing 0x1A byte are compared exactly. A file that
// is missing reads as empty.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The question prepareDrive asks while it works: has the session ended? False lets it carry on,
// true stops it with "the session ended".
const auto kGoOn = [] { return false; };

// Finds a file whatever the case of its letters. The name asked for must be given in upper case,
// as only the names found in the folder are converted. Gives nullopt when there is no match, so a
// caller that dereferences the result counts on the file being there.
std::optional<fs::path> inAnyCaseForTest(const fs::path& folder, std::string name) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string n = entry.path().filename().string();
    // The cast to unsigned char is needed because toupper is undefined for the negative values a
    // plain char may have.
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n == name) return entry.path();
  }
  return std::nullopt;
}

// Sets up a template folder, admin, with one of each kind of entry a copy has to deal with: files,
// a folder with a file in it, links to a file and to a folder, and a named pipe. The user's drives
// are made under home. gtest builds the fixture anew for each test, so what one test leaves in the
// folders does not reach the next.
class PrepareDriveTest : public ::testing::Test {
 protected:
  PrepareDriveTest() {
    admin.put("TALVERO.DAT", " 11 0 0 10 \"ADMIN\"\r\n\x1a");
    admin.put("MENU.BAT", "TALVERO\r\nPROCESSI\r\n");
    fs::create_directory(admin.path() / "LOTUS");
    admin.put("LOTUS/SHEET.WK1", "sheet");
    // The target does not exist, so a copy that followed the link would find nothing to read; the
    // link itself has to be copied.
    fs::create_symlink("/nowhere/SHARED.TXT", admin.path() / "SHARED.TXT");
    fs::create_directory_symlink("/srv", admin.path() / "SRV");
    ::mkfifo((admin.path() / "PIPE").c_str(), 0600);
    // The template's file cannot be written even by its owner. A copy that took over this mode
    // would leave users unable to change their own batch file.
    fs::permissions(admin.path() / "MENU.BAT", fs::perms::owner_read | fs::perms::group_read);
  }
  // With withTemplate false, template_ stays unset, and prepareDrive then turns to the demo tool.
  // The drive need not exist yet.
  LoginSettings settingsFor(const fs::path& drive, bool withTemplate) const {
    LoginSettings settings;
    settings.drive = drive;
    if (withTemplate) settings.template_ = admin.path();
    return settings;
  }
  TempFolder admin;
  TempFolder home;
};

// The folders users and ann are missing as well, so prepareDrive has to make the parents too. The
// demo tool's path leads nowhere, which shows that it is not needed when there is a template.
TEST_F(PrepareDriveTest, ATemplateIsCopiedWholeWithItsLinksAndNothingElse) {
  const fs::path drive = home.path() / "users" / "ann" / "TALVERO";
  ASSERT_EQ(prepareDrive(settingsFor(drive, true), "/nowhere/talvero-demo", kGoOn), "");
  EXPECT_EQ(bytesOf(drive / "TALVERO.DAT"), " 11 0 0 10 \"ADMIN\"\r\n\x1a");
  EXPECT_EQ(bytesOf(drive / "MENU.BAT"), "TALVERO\r\nPROCESSI\r\n");
  EXPECT_EQ(bytesOf(drive / "LOTUS" / "SHEET.WK1"), "sheet");
  EXPECT_EQ(fs::read_symlink(drive / "SHARED.TXT"), fs::path("/nowhere/SHARED.TXT"));
  EXPECT_EQ(fs::read_symlink(drive / "SRV"), fs::path("/srv"));
  // symlink_status looks at the entry itself, so this also fails if a link was left in the pipe's
  // place.
  EXPECT_FALSE(fs::exists(fs::symlink_status(drive / "PIPE")));
  EXPECT_NE(fs::status(drive / "MENU.BAT").permissions() & fs::perms::owner_write, fs::perms::none)
      << "the user's copy is theirs to change";
  // Nothing but the drive was made beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(drive.parent_path()), fs::directory_iterator()),
            1);
}

// Runs the tool that was built with the tests. Just the two batch files that start the menu are
// looked for, with their names compared in upper case, so the tool is free in the case it writes
// and in what else it puts there.
TEST_F(PrepareDriveTest, TheDemoMenuIsWrittenByTheDemoTool) {
  const fs::path drive = home.path() / "TALVERO";
  ASSERT_EQ(
      prepareDrive(settingsFor(drive, false), fs::path(TALVERO_BIN_DIR) / "talvero-demo", kGoOn),
      "");
  int batchFiles = 0;
  for (const auto& entry : fs::directory_iterator(drive)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The comparison adds 1 for either name and 0 for others, so 2 means that both were found.
    batchFiles += name == "AUTOEXEC.BAT" || name == "MENU.BAT";
  }
  EXPECT_EQ(batchFiles, 2);
}

// A drive that is there gets back what is missing from it, in any letter case; what the user
// changed or added stays.
TEST_F(PrepareDriveTest, AnExistingDriveGetsBackWhatIsMissing) {
  const fs::path drive = home.path() / "TALVERO";
  fs::create_directory(drive);
  // Lower case on purpose: this folder must be taken for the template's LOTUS, and SHEET.WK1 must
  // arrive inside it.
  fs::create_directory(drive / "lotus");
  home.put("TALVERO/MINE.BAT", "mine");
  home.put("TALVERO/talvero.dat", "changed");
  EXPECT_EQ(prepareDrive(settingsFor(drive, true), "/nowhere/talvero-demo", kGoOn), "");
  EXPECT_EQ(home.get("TALVERO/MINE.BAT"), "mine");
  EXPECT_EQ(home.get("TALVERO/talvero.dat"), "changed");
  // A second file that differed only in case would leave two menus under what DOS sees as one
  // name.
  EXPECT_FALSE(fs::exists(drive / "TALVERO.DAT"));
  EXPECT_EQ(bytesOf(drive / "MENU.BAT"), "TALVERO\r\nPROCESSI\r\n");
  EXPECT_EQ(bytesOf(drive / "lotus" / "SHEET.WK1"), "sheet");
  EXPECT_EQ(fs::read_symlink(drive / "SHARED.TXT"), fs::path("/nowhere/SHARED.TXT"));
  EXPECT_EQ(fs::status(drive / "MENU.BAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write)
      << "the copy is private to its user, whatever the template allows";

  // The demo drive the same, through the demo tool, which writes only what is missing.
  const fs::path demo = home.path() / "DEMO";
  const fs::path tool = fs::path(TALVERO_BIN_DIR) / "talvero-demo";
  ASSERT_EQ(prepareDrive(settingsFor(demo, false), tool, kGoOn), "");
  const fs::path autoexec = *inAnyCaseForTest(demo, "AUTOEXEC.BAT");
  const std::string bytes = bytesOf(autoexec);
  home.put("DEMO/GUIDE.TXT", "my own guide");
  fs::remove(autoexec);
  // The second run meets a drive with one file removed and one of the user's own. The first must
  // come back byte for byte and the second must keep its text.
  ASSERT_EQ(prepareDrive(settingsFor(demo, false), tool, kGoOn), "");
  EXPECT_EQ(bytesOf(*inAnyCaseForTest(demo, "AUTOEXEC.BAT")), bytes);
  EXPECT_EQ(home.get("DEMO/GUIDE.TXT"), "my own guide");
  EXPECT_EQ(fs::status(demo).permissions(), fs::perms::owner_all);
}

// The first menu of a login: the demo tool's login form, locked where the session has no prompt
// or no setup program.
TEST(LoginSessionTest, TheDemoFormFollowsTheSettings) {
  // "--login" needs both the prompt and the setup program; with either one off, or with the
  // defaults, the form is "--locked". The four cases cover both on and each alone.
  LoginSettings settings;
  EXPECT_STREQ(demoForm(settings), "--locked");  // the defaults lock a session
  settings.prompt = true;
  settings.setup = true;
  EXPECT_STREQ(demoForm(settings), "--login");
  settings.prompt = false;
  EXPECT_STREQ(demoForm(settings), "--locked");
  settings.prompt = true;
  settings.setup = false;
  EXPECT_STREQ(demoForm(settings), "--locked");
}

// The environment of a locked session and what a shell started inside it may do.
TEST(LoginSessionTest, TheLockedEnvironmentClosesTheKnownDoors) {
  // The lock travels in the environment: lockSessionEnvironment writes it and lockedLimits reads
  // it back, so a shell started inside the session inherits it. The steps below reuse one settings
  // object and the same process, and each call has to replace what the one before it left.
  LoginSettings settings;
  settings.setup = false;
  lockSessionEnvironment(settings, "/usr/bin/talvero-shell");
  const std::string shell = std::getenv("SHELL");
  // Which of these is used may differ between machines, so a nologin program in either place or
  // the path passed in is accepted.
  EXPECT_TRUE(shell == "/usr/sbin/nologin" || shell == "/sbin/nologin" ||
              shell == "/usr/bin/talvero-shell")
      << shell;
  // With this variable set to 1, less runs in its secure mode, which turns off its shell escapes
  // and its call of an editor.
  EXPECT_STREQ(std::getenv("LESSSECURE"), "1");
  HostLimits limits = lockedLimits();
  EXPECT_FALSE(limits.hostCommands);
  EXPECT_FALSE(limits.setupProgram);
  EXPECT_FALSE(limits.editor);
  // Allowing the setup program must open that alone: host commands stay off.
  settings.setup = true;
  lockSessionEnvironment(settings, "/usr/bin/talvero-shell");
  limits = lockedLimits();
  EXPECT_FALSE(limits.hostCommands);
  EXPECT_TRUE(limits.setupProgram);
  EXPECT_FALSE(limits.dosPrograms) << "a locked session runs no DOS program unless allowed";
  settings.dosPrograms = true;
  lockSessionEnvironment(settings, "/usr/bin/talvero-shell");
  EXPECT_TRUE(lockedLimits().dosPrograms);
  // Switched off again after having been on, to show that a later call takes back a permission an
  // earlier one wrote.
  settings.dosPrograms = false;
  lockSessionEnvironment(settings, "/usr/bin/talvero-shell");
  EXPECT_FALSE(lockedLimits().dosPrograms);
  ::unsetenv(kLockedVariable);
  // With the variable gone, lockedLimits reports no limits, as in a session that was never locked.
  EXPECT_TRUE(lockedLimits().hostCommands);
  EXPECT_TRUE(lockedLimits().editor);
  EXPECT_TRUE(lockedLimits().dosPrograms);
}

// One session a drive: a second claim finds it in use until the first is let go.
TEST(LoginSessionTest, ADriveIsClaimedByOneSession) {
  TempFolder folder;
  fs::permissions(folder.path(), fs::perms(0755));
  DriveClaim first = claimDrive(folder.path());
  // What to expect depends on the account: root, or a user with write access to the folder, gets
  // the drive as its own, and others can only read it.
  EXPECT_EQ(first.use, ::getuid() == 0 || ::access(folder.path().c_str(), W_OK) == 0
                           ? DriveClaim::own
                           : DriveClaim::readOnly);
  EXPECT_EQ(fs::status(folder.path()).permissions(), fs::perms::owner_all)
      << "a drive open to others is made private";
  // The first claim is still held, and by the same process. A lock that belongs to a process, as
  // those of fcntl do, would not be refused here.
  const DriveClaim second = claimDrive(folder.path());
  EXPECT_EQ(second.use, DriveClaim::inUse);
  // The claim lasts as long as its descriptor is open. Closing it is all that is needed to let the
  // drive go.
  first.fd.reset();
  EXPECT_EQ(claimDrive(folder.path()).use, DriveClaim::own);
  EXPECT_EQ(claimDrive(folder.path() / "none").use, DriveClaim::missing);

  std::string problem;
  // On failure the result is empty and problem says why. The folder is open to its user alone, and
  // as it lies outside the TempFolder the test has to remove it itself.
  const auto session = makeSessionFolder(problem);
  ASSERT_TRUE(session) << problem;
  EXPECT_EQ(fs::status(*session).permissions(), fs::perms::owner_all);
  fs::remove_all(*session);
}

// Each row makes prepareDrive fail at another point: a drive that is a file or a dangling link, a
// template that is missing, a demo tool that is missing or fails. The message must name the path
// concerned, and home must look afterwards as it did before.
TEST_F(PrepareDriveTest, FailuresLeaveNothingHalfMade) {
  const fs::path drive = home.path() / "TALVERO";
  home.put("FILE", "x");
  fs::create_symlink(home.path() / "gone", home.path() / "DANGLING");
  struct Failure {
    LoginSettings settings;
    std::string demoTool;
    std::string error;
  };
  // Made without a template and then given one that does not exist, since settingsFor can only
  // name the admin folder.
  LoginSettings missingTemplate = settingsFor(drive, false);
  missingTemplate.template_ = admin.path() / "missing";
  // /bin/false exists but exits with a failure, so its row tests a tool that ran without success,
  // apart from the row before it, where there is nothing to run.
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
    // Compared after each row, so a drive or a half-made folder left by one failure is not blamed
    // on a later one.
    EXPECT_EQ(home.names(), (std::vector<std::string>{"DANGLING", "FILE"}));
  }
}

// First counts how often a full copy asks whether the session has ended, then repeats the copy
// once for each of those asks and stops it there. A new ask added to prepareDrive is covered
// without a change here.
TEST_F(PrepareDriveTest, AnEndedSessionStopsTheCopyAndRemovesIt) {
  const fs::path drive = home.path() / "TALVERO";
  // The copy asks before each entry and once more when the drive is made, before it takes its
  // place: a session that ends at any of these asks leaves nothing.
  int asks = 0;
  {
    // The counting run gets a folder of its own, because it succeeds and leaves a drive, while
    // home has to be empty for the rounds below.
    TempFolder other;
    ASSERT_EQ(prepareDrive(settingsFor(other.path() / "TALVERO", true), "",
                           [&] { return ++asks < 0; }),
              "");
  }
  // Keeps the loop from passing for lack of work: with few asks counted, it would hardly reach
  // into the copying of the entries.
  ASSERT_GT(asks, 6);
  for (int stopAt = 1; stopAt <= asks; ++stopAt) {
    SCOPED_TRACE(stopAt);
    int asked = 0;
    // Answers true from the ask numbered stopAt onwards. With stopAt 3 the first two asks are told
    // to go on and the third ends the session.
    EXPECT_EQ(prepareDrive(settingsFor(drive, true), "", [&] { return ++asked >= stopAt; }),
              "the session ended");
    // Besides proving that nothing was left, this gives the next round the same empty start; a
    // leftover drive would be treated as one that exists.
    EXPECT_TRUE(home.names().empty());
  }
  // The demo menu is written whole, then the ask comes.
  EXPECT_EQ(prepareDrive(settingsFor(drive, false), fs::path(TALVERO_BIN_DIR) / "talvero-demo",
                         [] { return true; }),
            "the session ended");
  EXPECT_TRUE(home.names().empty());
}

// A login session comes from -l, --login or the name the shell was started under, and all three
// must obey the same rules: -c and --check-login are refused there with -l, and --config is
// allowed. Outside a login --config goes with --check-login and nothing else.
TEST(ShellOptionsTest, LoginSessions) {
  struct Line {
    std::vector<std::string> arguments;
    // Stands for being started as a login shell: with no arguments at all, true is enough to make
    // a login session.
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
       "option --config needs -l or --check-login"},
      {{"--check-login", "kiosk", "--config", "k.conf"},
       false,
       ShellOptions::showLoginCheck,
       false,
       "k.conf",
       ""},
      {{"--check-login"}, false, ShellOptions::usageError, false, "",
       "option --check-login needs a user"},
      {{"-l", "--check-login", "kiosk"}, false, ShellOptions::usageError, false, "",
       "option --check-login cannot be used in a login session"},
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
    // After a usage error just the action and the message count. The row with -l, -c and sh lists
    // login as false although -l was given, and that value is not compared.
    if (options.action == ShellOptions::usageError) continue;
    EXPECT_EQ(options.login, line.login);
    EXPECT_EQ(options.config, line.config);
  }
}

}  // namespace
}  // namespace talvero::shell
