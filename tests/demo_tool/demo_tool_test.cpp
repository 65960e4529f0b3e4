// The demo tool: the demo menu chosen for the host's commands, the files it writes (exact bytes),
// a user's files kept, the sample menu on request, and its command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_tool/demo_arguments.h"
#include "demo_tool/demo_folder.h"
#include "demo_tool/demo_menu.h"
#include "demo_tool/hello_program.h"
#include "shared/batch_list.h"
#include "shared/menu_data.h"
#include "support/sample_files.h"
#include "support/temp_folder.h"

namespace talvero::demo {
namespace {

using testing::dataFile;
using testing::kSampleAutoexecBat;
using testing::kSampleDataFile;
using testing::kSampleMenuBat;
using testing::TempFolder;

// Stands in for the real search for commands. The lambda holds its own copy of the set, so the
// returned function stays valid after the argument is gone.
HasCommand hostWith(std::set<std::string> commands) {
  return [commands](std::string_view name) { return commands.count(std::string(name)) > 0; };
}

// The commands of a line end at its first empty entry; an entry after that one would not be seen
// by the tests.
std::vector<std::string> commandsOf(const MenuLine& line) {
  std::vector<std::string> commands;
  for (const std::string& entry : line.commands.entries) {
    if (entry.empty()) break;
    commands.push_back(entry);
  }
  return commands;
}

// What one set of host commands must lead to: firstLine and firstCommands belong to menu.lines[0],
// guideCommands to menu.lines[2].
struct HostCase {
  std::set<std::string> commands;
  const char* firstLine;
  std::vector<std::string> firstCommands;
  std::vector<std::string> guideCommands;
};

// The first host has both cal and ncal and must get cal; ncal -b is used where it is the only one.
// Without less the guide is shown by cat. FitsTheProgramsAndTheShell picks these rows by index, so
// a row put in between changes what it runs on.
const HostCase kHosts[] = {
    {{"cal", "ncal", "less"}, "1 - This month's calendar", {"CLS", "cal", "PAUSE", "MENU"},
     {"CLS", "less GUIDE.TXT", "PAUSE", "MENU"}},
    {{"ncal"}, "1 - This month's calendar", {"CLS", "ncal -b", "PAUSE", "MENU"},
     {"CLS", "cat GUIDE.TXT", "PAUSE", "MENU"}},
    {{}, "1 - Today's date and time", {"CLS", "ECHO.|DATE", "ECHO.|TIME", "PAUSE", "MENU"},
     {"CLS", "cat GUIDE.TXT", "PAUSE", "MENU"}},
    {{"cal", "less", "dosbox"}, "1 - This month's calendar", {"CLS", "cal", "PAUSE", "MENU"},
     {"CLS", "less GUIDE.TXT", "PAUSE", "MENU"}},
};

TEST(DemoMenu, UsesOnlyWhatTheHostHas) {
  for (const HostCase& host : kHosts) {
    // guideCommands[1], the command after CLS, tells apart hosts that share a first line.
    SCOPED_TRACE(host.firstLine + std::string(" / ") + host.guideCommands[1]);
    const MenuConfig menu = demoMenu(hostWith(host.commands));
    ASSERT_EQ(menu.lineCount, host.commands.count("dosbox") ? 7 : 6);
    EXPECT_EQ(menu.lines[0].text, host.firstLine);
    EXPECT_EQ(commandsOf(menu.lines[0]), host.firstCommands);
    EXPECT_EQ(commandsOf(menu.lines[2]), host.guideCommands);
    const std::string guide = demoGuide(hostWith(host.commands));
    EXPECT_EQ(guide.find("Press q") != std::string::npos, host.commands.count("less") > 0);
    // Skips the four characters "1 - " and lowers the first letter: "1 - This month's calendar" is
    // looked for in the guide as "this month's calendar".
    std::string named = host.firstLine + 4;
    named[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(named[0])));
    EXPECT_NE(guide.find(named), std::string::npos) << "the guide names selection 1 as the menu does";
  }
}

// The first menu of a login session opens no way to a host shell: no pager (less runs a shell at
// "!"), and the locked one neither starts the setup program nor tells of it.
TEST(DemoMenu, TheLoginFormsHaveNoShellEscape) {
  // The host does have less, so its absence from the menus below is due to the form and not to a
  // missing command.
  const HasCommand host = hostWith({"cal", "less", "more", "vi"});
  // The locked form has one line fewer than the login form, 5 against 6, and no line that runs
  // TALVEROS.
  struct FormCase {
    DemoForm form;
    int lines;
    bool setup;
  };
  for (const FormCase& c : {FormCase{DemoForm::login, 6, true}, FormCase{DemoForm::locked, 5, false}}) {
    SCOPED_TRACE(c.lines);
    const MenuConfig menu = demoMenu(host, c.form);
    ASSERT_EQ(menu.lineCount, c.lines);
    EXPECT_EQ(commandsOf(menu.lines[2]),
              (std::vector<std::string>{"CLS", "TYPE GUIDE.TXT", "PAUSE", "MENU"}));
    // Gathered over all lines, since the setup program may stand in any of them; the search for
    // less likewise covers every command and not just the guide's line.
    bool setup = false;
    for (int i = 0; i < menu.lineCount; ++i) {
      for (const std::string& command : commandsOf(menu.lines[i])) {
        EXPECT_EQ(command.find("less"), std::string::npos) << command;
        setup = setup || command == "TALVEROS";
      }
    }
    EXPECT_EQ(setup, c.setup);
    // The own form words its last line "R - Return to the C> prompt"; these two leave the menu
    // instead, and the guide must say the same.
    EXPECT_EQ(menu.lines[menu.lineCount - 1].text, "R - Leave the menu");
    const std::string guide = demoGuide(host, c.form);
    EXPECT_EQ(guide.find("Press q"), std::string::npos);
    EXPECT_EQ(guide.find("TALVEROS") != std::string::npos, c.setup);
    EXPECT_NE(guide.find("  R  leave the menu\n"), std::string::npos);
  }
}

// What the menu and setup programs and the command shell take: rows, lengths, keys, commands that
// are not the shell's own words in disguise, output held before the menu comes back.
TEST(DemoMenu, FitsTheProgramsAndTheShell) {
  // The words are in lower case and compared exactly: PAUSE passes as the shell's own command,
  // while pause would be found here and fail.
  const std::set<std::string> dosWords = {
      "call", "cd",   "chdir", "cls",  "copy",   "date",  "del",  "dir", "echo",
      "erase", "exit", "for",  "goto", "if",     "md",    "mkdir", "more", "path",
      "pause", "prompt", "rd", "rem",  "ren",    "rename", "rmdir", "set", "shift",
      "time",  "type", "ver",  "menu", "talvero", "talveros"};
  // The first pair states its type and the list takes its element type from it, which lets the
  // other pairs be plain braces. The own form runs on all four hosts, the login and locked forms
  // on the first.
  for (const auto& [host, form] :
       {std::pair{kHosts[0], DemoForm::own}, {kHosts[1], DemoForm::own}, {kHosts[2], DemoForm::own},
        {kHosts[0], DemoForm::login}, {kHosts[0], DemoForm::locked}, {kHosts[3], DemoForm::own}}) {
    const MenuConfig menu = demoMenu(hostWith(host.commands), form);
    std::set<char> keys;
    // Each row must be greater than the one before, so starting from 3 makes row 4 the first one
    // allowed; 22 is the last. Two lines can therefore never share a row.
    int lastRow = 3;
    int guarded = 0;
    for (int i = 0; i < menu.lineCount; ++i) {
      const MenuLine& line = menu.lines[i];
      SCOPED_TRACE(line.text);
      EXPECT_GT(line.row, lastRow);
      EXPECT_LE(line.row, 22);
      lastRow = line.row;
      EXPECT_LE(line.text.size(), 45u);
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line.text[0])) ||
                  std::isdigit(static_cast<unsigned char>(line.text[0])));
      // The first character of a line's text is its key. insert() gives false in second when the
      // set already holds it, which is how a duplicate shows.
      EXPECT_TRUE(keys.insert(line.text[0]).second) << "two lines share a key";
      if (!line.password.empty()) {
        ++guarded;
        EXPECT_EQ(line.password, kDemoPassword);
      }
      const std::vector<std::string> commands = commandsOf(line);
      ASSERT_FALSE(commands.empty());
      // The limits in this loop, 10 commands of at most 60 characters and texts of at most 45,
      // must hold for every form and host, so a longer command for one host alone fails too.
      EXPECT_LE(commands.size(), 10u);
      for (const std::string& command : commands) {
        EXPECT_LE(command.size(), 60u) << command;
        // In a batch file % starts a variable and < and > redirect, and the data file puts each
        // command between double quotes.
        EXPECT_EQ(command.find_first_of("%<>\""), std::string::npos) << command;
        // A pipe only between two of the shell's own commands, ECHO. giving DATE and TIME the
        // empty answer that keeps the clock.
        if (const auto bar = command.find('|'); bar != std::string::npos) {
          EXPECT_EQ(command.substr(0, bar), "ECHO.") << command;
          EXPECT_TRUE(command.substr(bar + 1) == "DATE" || command.substr(bar + 1) == "TIME")
              << command;
        }
        // Takes the first word without a leading @. For "@ECHO Password accepted." the start is 1
        // and the space is at 5, so 4 characters give ECHO. For "cal" there is no space, find()
        // gives npos, and substr() takes the text to its end.
        std::string word = command.substr(command[0] == '@', command.find(' ') - (command[0] == '@'));
        EXPECT_FALSE(dosWords.count(word)) << "a lower-case DOS word: " << command;
      }
      // Each selection must end in MENU to bring the menu back, apart from the R line, which must
      // not.
      const bool returns = commands.back() == "MENU";
      EXPECT_EQ(returns, line.text[0] != 'R') << "only the return line stays at the prompt";
      // The setup program and a DOS program in DOSBox's window hold their own screens.
      if (returns && commands.front() != "TALVEROS" && commands.front() != "HELLO") {
        // Must stop the test before the index below: with a single command, size() - 2 would wrap
        // round to a huge number.
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[commands.size() - 2], "PAUSE") << "output is held before MENU";
      }
    }
    // Exactly one line has a password in every form, the locked one included.
    EXPECT_EQ(guarded, 1);
    // The batch files do not depend on host or form: they are the sample menu's own.
    EXPECT_EQ(menu.controlBatch, sampleControlBatch());
    EXPECT_EQ(menu.startupBatch, sampleStartupBatch());

    const std::string guide = demoGuide(hostWith(host.commands), form);
    // The guide has to give the password away, or a reader could not try the guarded selection.
    EXPECT_NE(guide.find("type " + std::string(kDemoPassword)), std::string::npos);
    EXPECT_LE(std::count(guide.begin(), guide.end(), '\n'), 22) << "one screen, for cat too";
    // Splits the guide at its line ends to measure each row; 79 characters is the widest allowed.
    std::istringstream rows(guide);
    for (std::string row; std::getline(rows, row);) EXPECT_LE(row.size(), 79u) << row;
  }
}

// Neither new nor new/menu exists beforehand, so the call has to make both levels. Its output
// names the files in a fixed order, with the full path of each, and nothing goes to the error
// stream.
TEST(DemoFolder, WritesTheDemoMenuAndItsGuide) {
  TempFolder folder;
  std::ostringstream out, err;
  const HasCommand host = hostWith({"cal", "less"});
  ASSERT_EQ(writeMenuFolder(folder.path() / "new" / "menu", MenuKind::demo, host, out, err), 0);
  const std::filesystem::path made = folder.path() / "new" / "menu";
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), "wrote " + (made / "TALVERO.DAT").string() + "\nwrote " +
                           (made / "MENU.BAT").string() + "\nwrote " +
                           (made / "AUTOEXEC.BAT").string() + "\nwrote " +
                           (made / "GUIDE.TXT").string() + "\n");
  // The whole file is spelled out here instead of being built from demoMenu(), so a change in the
  // menu or in how it is written shows up. Commands follow the text of their selection, and the
  // password of the S line comes after its last command.
  const std::string data = dataFile({
      " 11 0 0 10 \"                    TALVERO DEMO MENU\"",
      " 5 \"1 - This month's calendar\"",
      " 0 \"CLS\"", " 0 \"cal\"", " 0 \"PAUSE\"", " 0 \"MENU\"",
      " 7 \"2 - The files in this folder\"",
      " 0 \"CLS\"", " 0 \"ls -l\"", " 0 \"PAUSE\"", " 0 \"MENU\"",
      " 9 \"3 - A guide to this demo\"",
      " 0 \"CLS\"", " 0 \"less GUIDE.TXT\"", " 0 \"PAUSE\"", " 0 \"MENU\"",
      " 11 \"4 - Change this menu (the setup program)\"",
      " 0 \"TALVEROS\"", " 0 \"MENU\"",
      " 14 \"S - A selection behind a password\"",
      " 0 \"CLS\"", " 0 \"@ECHO Password accepted. The machine you are on:\"",
      " 0 \"uname -a\"", " 0 \"df -h .\"", " 0 \"PAUSE\"", " 0 \"MENU\"",
      " 1 \"DEMO\"",
      " 17 \"R - Return to the C> prompt\"",
      " 0 \"CLS\"", " 0 \"@ECHO Enter MENU to bring the menu back, or EXIT to leave.\"",
      " 99  10 2 14 \"Please enter your selection: \"",
  });
  // Binary mode and stream iterators hand over each byte as it is, line ends and blanks included,
  // which an exact comparison needs.
  auto bytes = [&](const char* name) {
    std::ifstream in(made / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes("TALVERO.DAT"), data);
  EXPECT_EQ(bytes("MENU.BAT"), kSampleMenuBat);
  EXPECT_EQ(bytes("AUTOEXEC.BAT"), kSampleAutoexecBat);
  EXPECT_EQ(bytes("GUIDE.TXT"), demoGuide(host));
  // The mask perms::all covers the set-id and sticky bits as well as the nine permission bits, so
  // the mode must be 0644 with none of those set.
  EXPECT_EQ(std::filesystem::status(made / "GUIDE.TXT").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms(0644));
}

// Where DOSBox is, the demo drive holds HELLO.COM and a selection that runs it; the program's
// bytes are what its source assembles to.
TEST(DemoFolder, WhereDosboxIsTheDemoHasADosProgram) {
  // The DOS program is put in as lines[4], which moves the password selection to lines[5] and from
  // row 14 to row 15.
  const HasCommand host = hostWith({"cal", "less", "dosbox"});
  const MenuConfig menu = demoMenu(host);
  ASSERT_EQ(menu.lineCount, 7);
  EXPECT_EQ(menu.lines[4].row, 13);
  EXPECT_EQ(menu.lines[4].text, "5 - A DOS program (in DOSBox's window)");
  EXPECT_EQ(commandsOf(menu.lines[4]), (std::vector<std::string>{"HELLO", "MENU"}));
  EXPECT_EQ(menu.lines[5].row, 15);
  EXPECT_EQ(menu.lines[5].password, kDemoPassword);
  EXPECT_NE(demoGuide(host).find("  5  HELLO.COM, a DOS program, in DOSBox's window\n"),
            std::string::npos);
  // The same host, DOSBox included, is asked again, so that only the form can make the answer
  // false.
  for (const DemoForm form : {DemoForm::login, DemoForm::locked}) {
    EXPECT_FALSE(hasDosPrograms(host, form)) << "a login session's first menu has none";
  }

  TempFolder folder;
  std::ostringstream out, err;
  ASSERT_EQ(writeMenuFolder(folder.path(), MenuKind::demo, host, out, err), 0);
  std::ifstream in(folder.path() / "HELLO.COM", std::ios::binary);
  const std::string written(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(written, std::string(kHelloProgram.begin(), kHelloProgram.end()));

  // The assembler is optional. The skip leaves the test at this point, after the checks on the
  // menu and the written file have run; only the comparison with the source is left out.
  if (std::system("command -v nasm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no nasm";
  const std::string assembled = (folder.path() / "ASSEMBLED.COM").string();
  // The single quotes keep a path with spaces one word for the shell that std::system() starts.
  const std::string command = "nasm -f bin -o '" + assembled + "' '" +
                              std::string(TALVERO_SOURCE_DIR) + "/demo_tool/HELLO.ASM'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream again(assembled, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), written)
      << "demo_tool/hello_program.h holds other bytes than HELLO.ASM assembles to";
}

// Names are matched without regard to case: talvero.dat counts as TALVERO.DAT and Guide.Txt as
// GUIDE.TXT. A link counts as a file of the user's even when its target does not exist, as with
// menu.bat here.
TEST(DemoFolder, NeverReplacesAUsersFile) {
  TempFolder folder;
  folder.put("talvero.dat", "mine");
  folder.put("Guide.Txt", "my guide");
  std::filesystem::create_symlink(folder.path() / "nowhere", folder.path() / "menu.bat");
  std::ostringstream out, err;
  // Keeping files is no failure: the call returns 0 and still writes what is missing.
  ASSERT_EQ(writeMenuFolder(folder.path(), MenuKind::demo, hostWith({}), out, err), 0);
  EXPECT_EQ(folder.get("talvero.dat"), "mine");
  EXPECT_EQ(folder.get("Guide.Txt"), "my guide");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "menu.bat"));
  // exists() follows links, so this asks about the target; a plain open of menu.bat for writing
  // would have created it.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere")) << "written through a link";
  // AUTOEXEC.BAT is the one new name. A second file differing from a kept one only in case, such
  // as MENU.BAT beside menu.bat, would appear in this list.
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"AUTOEXEC.BAT", "Guide.Txt", "menu.bat", "talvero.dat"}));
  EXPECT_EQ(out.str(), "kept " + (folder.path() / "talvero.dat").string() + "\nkept " +
                           (folder.path() / "menu.bat").string() + "\nwrote " +
                           (folder.path() / "AUTOEXEC.BAT").string() + "\nkept " +
                           (folder.path() / "Guide.Txt").string() + "\n");
}

// The host offers cal and less, yet the sample must match fixed bytes and comes without GUIDE.TXT.
TEST(DemoFolder, SampleIsWhatTheSetupProgramStartsFrom) {
  TempFolder written, expected;
  std::ostringstream out, err;
  ASSERT_EQ(writeMenuFolder(written.path(), MenuKind::sample, hostWith({"cal", "less"}), out, err),
            0);
  EXPECT_EQ(written.names(), (std::vector<std::string>{"AUTOEXEC.BAT", "MENU.BAT", "TALVERO.DAT"}));
  EXPECT_EQ(written.get("TALVERO.DAT").size(), 347u);
  const std::string data = written.get("TALVERO.DAT");
  EXPECT_EQ(data.substr(0, data.find('\n') + 1),
            " 11 0 0 10 \"                      MAIN MENU\"\r\n");
  // Finds the start of the last line. The data ends in CR, LF and the byte 0x1A, so at 347 bytes
  // the final CR is at 344; searching back from 343 passes over it to the line end before, and
  // adding 2 steps behind that one.
  EXPECT_EQ(data.substr(data.rfind("\r\n", data.size() - 4) + 2),
            " 99  10 2 14 \"Please enter your selection: \"\r\n\x1a");
  EXPECT_EQ(data, kSampleDataFile);
  EXPECT_EQ(written.get("MENU.BAT"), kSampleMenuBat);
  EXPECT_EQ(written.get("AUTOEXEC.BAT"), kSampleAutoexecBat);
}

// A plain file stands where the folder should be. The call must return 1, name the path on the
// error stream and leave the file's content alone.
TEST(DemoFolder, AFolderThatCannotBeMadeIsReported) {
  TempFolder folder;
  folder.put("file", "x");
  std::ostringstream out, err;
  EXPECT_EQ(writeMenuFolder(folder.path() / "file", MenuKind::demo, hostWith({}), out, err), 1);
  EXPECT_EQ(err.str(), "talvero-demo: " + (folder.path() / "file").string() + " is no folder\n");
  EXPECT_EQ(folder.get("file"), "x");
}

TEST(DemoArgumentsTest, EachArgumentListGivesItsActionKindAndFolder) {
  struct Case {
    std::vector<std::string> arguments;
    DemoArguments::Action action;
    MenuKind kind;
    std::string folder;
    // Defaults to the own form, so only the rows that expect login or locked name one.
    DemoForm form = DemoForm::own;
  };
  // Options may stand before or after the folder. Behind -- even --version is a folder name, and
  // so is a lone -. Refused are no folder, two folders, an unknown option, both forms at once, and
  // a form together with --sample.
  const Case cases[] = {
      {{"menu"}, DemoArguments::writeFolder, MenuKind::demo, "menu"},
      {{"--sample", "menu"}, DemoArguments::writeFolder, MenuKind::sample, "menu"},
      {{"menu", "--sample"}, DemoArguments::writeFolder, MenuKind::sample, "menu"},
      {{"--version"}, DemoArguments::showVersion, MenuKind::demo, ""},
      {{"menu", "--version"}, DemoArguments::showVersion, MenuKind::demo, ""},
      {{"--help"}, DemoArguments::showHelp, MenuKind::demo, ""},
      {{"-h"}, DemoArguments::showHelp, MenuKind::demo, ""},
      {{"--", "--version"}, DemoArguments::writeFolder, MenuKind::demo, "--version"},
      {{"-"}, DemoArguments::writeFolder, MenuKind::demo, "-"},
      {{}, DemoArguments::usageError, MenuKind::demo, ""},
      {{"a", "b"}, DemoArguments::usageError, MenuKind::demo, ""},
      {{"--versio"}, DemoArguments::usageError, MenuKind::demo, ""},
      {{"-v", "menu"}, DemoArguments::usageError, MenuKind::demo, ""},
      {{"--login", "menu"}, DemoArguments::writeFolder, MenuKind::demo, "menu", DemoForm::login},
      {{"menu", "--locked"}, DemoArguments::writeFolder, MenuKind::demo, "menu", DemoForm::locked},
      {{"--login", "--locked", "menu"}, DemoArguments::usageError, MenuKind::demo, ""},
      {{"--sample", "--login", "menu"}, DemoArguments::usageError, MenuKind::demo, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += "[" + a + "]";
    SCOPED_TRACE(line);
    const DemoArguments parsed = parseDemoArguments(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    // A refused line must come with some error text, whose wording is left open; its kind, folder
    // and form are not compared.
    if (c.action == DemoArguments::usageError) {
      EXPECT_FALSE(parsed.error.empty());
      continue;
    }
    EXPECT_EQ(parsed.kind, c.kind);
    EXPECT_EQ(parsed.folder, c.folder);
    EXPECT_EQ(parsed.form, c.form);
  }
  // The version macro has to be a string literal, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(demoVersionText(), "talvero-demo " TALVERO_TEST_VERSION "\n");
}

}  // namespace
}  // namespace talvero::demo
