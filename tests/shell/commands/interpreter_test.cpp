#include "shell/commands/interpreter.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"
#include "tests/shell/fake_host.h"

namespace talvero::shell {
namespace {

using testing::FakeHost;
using talvero::testing::TempFolder;

// The sample's control and start-up batch files and the selection batch files of the sample
// menu, as the menu program writes them.
constexpr std::string_view kMenuBat = "TALVERO\r\nProcessing your selection . . .\r\n\x1a";
constexpr std::string_view kAutoexecBat = "MENU\r\n\x1a";
// The last command starts MENU.BAT again and so closes the cycle. The byte 0x1a is the end-of-file
// mark of DOS text files and is not run as a command.
constexpr std::string_view kSpreadsheet = "CD \\LOTUS\r\n123\r\nCD \\\r\nMENU\r\n\x1a";
// The line begins with ".", which is no command, so it gives the bad command message, starts no
// other batch file, and the shell is back at the prompt.
constexpr std::string_view kReturnToDos = ".   (Enter MENU to return to Main Menu)\r\n\x1a";

// The stubs in bin make these names count as host commands, while the effect of running one is set
// per test through host.programs and host.commands.
class InterpreterTest : public ::testing::Test {
 protected:
  InterpreterTest() {
    for (const char* name : {"talvero", "talveros", "true", "touch", "date", "sleep"}) {
      std::ofstream(bin / name) << "#!/bin/sh\n";
      std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    }
    host.path = bin.path().string();
  }

  // The menu program's stand-in writes the next of `selections` as PROCESSI.BAT.
  void selectInTurn(std::vector<std::string_view> selections) {
    // The lambda is mutable and keeps n between runs, so each start of the menu program gets the
    // next selection. Past the end it writes kReturnToDos, which ends the cycle. The selections
    // are views, so the text behind them has to outlive the host's use of them.
    host.programs["talvero"] = [selections, n = std::size_t{0}](
                                   const std::filesystem::path& folder) mutable {
      const std::string_view bytes = n < selections.size() ? selections[n] : kReturnToDos;
      ++n;
      // PROCESSI is "Processing" cut to the eight characters of a DOS name. That is how the second
      // line of MENU.BAT, which looks like a message, runs this file.
      std::ofstream(folder / "PROCESSI.BAT", std::ios::binary) << bytes;
      return true;
    };
  }

  int count(std::string_view what) const {
    int n = 0;
    for (auto at = host.screen.find(what); at != std::string::npos;
         at = host.screen.find(what, at + 1)) {
      ++n;
    }
    return n;
  }

  TempFolder drive;
  TempFolder bin;
  FakeHost host;
  Interpreter shell{host, drive.path(), bin.path()};
};

// A line is parsed once and each of its commands looked up once, wherever it ends up.
TEST_F(InterpreterTest, EachCommandOfALineIsLookedUpOnce) {
  EXPECT_TRUE(shell.runTypedLine("nosuchword"));
  EXPECT_EQ(count("Bad command or file name"), 1);
  EXPECT_EQ(host.pathLookups, 1);
  host.pathLookups = 0;
  EXPECT_TRUE(shell.runTypedLine("true -x"));
  EXPECT_EQ(host.ran.back(), "sh: true -x @ " + drive.path().string());
  EXPECT_EQ(host.pathLookups, 1);
  host.pathLookups = 0;
  EXPECT_TRUE(shell.runTypedLine("ECHO one | true | nosuchword"));
  // One lookup is for true and one for nosuchword. The two messages counted below include the one
  // from the first line of the test, as the screen was not cleared.
  EXPECT_EQ(host.pathLookups, 2);  // ECHO is the shell's own
  EXPECT_EQ(count("Bad command or file name"), 2);
}

TEST_F(InterpreterTest, BootsFromAutoexecIntoTheMenuCycle) {
  // The files and the folder have mixed case on the host, yet MENU, TALVERO and CD \LOTUS reach
  // them by DOS rules.
  drive.put("autoexec.bat", kAutoexecBat);
  drive.put("Menu.Bat", kMenuBat);
  drive.makeFolder("Lotus");
  selectInTurn({kSpreadsheet, kReturnToDos});
  ASSERT_TRUE(shell.boot());
  const std::string root = drive.path().string();
  EXPECT_EQ(host.screen,
            "C>MENU\n"
            "\nC>TALVERO\n"
            "\nC>Processing your selection . . .\n"
            "\nC>CD \\LOTUS\n"
            "\nC>123\n"
            "Bad command or file name\n"
            "\nC>CD \\\n"
            "\nC>MENU\n"
            "\nC>TALVERO\n"
            "\nC>Processing your selection . . .\n"
            "\nC>.   (Enter MENU to return to Main Menu)\n"
            "Bad command or file name\n");
  EXPECT_EQ(host.ran, (std::vector<std::string>{"talvero @ " + root, "talvero @ " + root}));
  // The R selection lands at the prompt; MENU typed there brings the menu back.
  // With ECHO on, an empty line follows each command it echoes, as on DOS.
  host.type("MENU");
  host.screen.clear();
  // Both selections are used up by now, so the menu program writes the reminder once more. When no
  // typed line is left, interact ends after a last prompt.
  shell.interact();
  EXPECT_EQ(host.screen,
            "\nC>MENU\n"
            "\nC>TALVERO\n"
            "\nC>Processing your selection . . .\n"
            "\nC>.   (Enter MENU to return to Main Menu)\n"
            "Bad command or file name\n"
            "\nC>\n");
}

TEST_F(InterpreterTest, ASelectionsHostCommandsRunInTheCurrentFolderAndMenuComesBack) {
  drive.put("MENU.BAT", kMenuBat);
  drive.makeFolder("WORK");
  selectInTurn({"CD \\WORK\r\ntouch done.txt\r\n@sleep 1 > stamp\r\nCD \\\r\nMENU\r\n\x1a"});
  ASSERT_TRUE(shell.runTypedLine("menu"));
  const std::string work = (drive / "WORK").string();
  EXPECT_EQ(host.ran, (std::vector<std::string>{
                          "talvero @ " + drive.path().string(),
                          "sh: touch done.txt @ " + work,
                          "sh: sleep 1 > stamp @ " + work,  // without the "@"
                          "talvero @ " + drive.path().string(),
                      }));
  EXPECT_NE(host.screen.find("C>touch done.txt\n"), std::string::npos);
  EXPECT_EQ(host.screen.find("sleep"), std::string::npos);  // an "@" line is not echoed
}

TEST_F(InterpreterTest, AThousandCyclesChainWithoutPilingUp) {
  drive.put("MENU.BAT", kMenuBat);
  // Each selection starts MENU.BAT without CALL, so the new batch file takes the place of the
  // running one. A thousand selections and the final reminder make 1001 starts; were each batch
  // file kept waiting, the chain would pile up two levels per cycle.
  std::vector<std::string_view> selections(1000, "MENU\r\n");
  selectInTurn(selections);
  ASSERT_TRUE(shell.runTypedLine("MENU"));
  EXPECT_EQ(host.ran.size(), 1001u);
  EXPECT_EQ(count("Bad command or file name"), 1);  // only the last, reminder selection
}

TEST_F(InterpreterTest, ABatchStartedFromABatchDoesNotReturn) {
  drive.put("FIRST.BAT", "ECHO one\r\nsecond\r\nECHO never\r\n");
  // This file ends its line with a bare line feed, which is accepted like CR LF. FIRST is given up
  // once second starts, so its last ECHO is not reached.
  drive.put("second.bat", "ECHO two\n");
  ASSERT_TRUE(shell.runTypedLine("FIRST"));
  EXPECT_EQ(host.screen, "C>ECHO one\none\n\nC>second\n\nC>ECHO two\ntwo\n");
}

TEST_F(InterpreterTest, EchoRules) {
  drive.put("QUIET.BAT",
              "@ECHO OFF\r\nECHO shown\r\nREM hidden\r\nECHO\r\nECHO ON\r\n@ECHO not echoed\r\n"
              "ECHO.\r\n\r\n:label\r\nECHO\r\n");
  ASSERT_TRUE(shell.runTypedLine("quiet"));
  // ECHO OFF hides the commands but not their output. ECHO alone reports the state, ECHO with a
  // dot prints an empty line, and the label neither runs nor shows.
  EXPECT_EQ(host.screen,
            "shown\n"
            "ECHO is off\n"
            "not echoed\n"
            "\nC>ECHO.\n"
            "\n"
            "\nC>\n"  // a blank line shows the prompt
            "\nC>ECHO\n"
            "ECHO is on\n");
  // ECHO OFF lasts to the end of the batch file; at the prompt it hides the prompt.
  drive.put("OFF.BAT", "ECHO OFF\r\n");
  host.screen.clear();
  host.type("OFF");
  host.type("ECHO typed with echo on");
  host.type("ECHO OFF");
  // With ECHO off the prompt is gone, but the typed text itself still shows on the screen. The
  // last line feed comes when the input ends.
  host.type("ECHO typed with echo off");
  shell.interact();
  EXPECT_EQ(host.screen,
            "\nC>OFF\n"
            "\nC>ECHO OFF\n"
            "\nC>ECHO typed with echo on\n"
            "typed with echo on\n"
            "\nC>ECHO OFF\n"
            "ECHO typed with echo off\n"
            "typed with echo off\n"
            "\n");
}

TEST_F(InterpreterTest, EchoWritesDosLinesIntoAFileOfTheCurrentFolder) {
  drive.makeFolder("WORK");
  drive.put("WORK/log.txt", "old\r\n");
  // The blank before > is not written, so the file holds "first" and CR LF at once. New files get
  // upper-case names, while log.txt keeps its own name when LOG.TXT is appended to. ECHO with just
  // a target writes its state there. The last two lines fail, one for want of a name and one
  // because a slash path is no DOS path, which gives the two error messages.
  const std::string lines[] = {"CD WORK",          "ECHO first > out.txt", "ECHO second>>OUT.TXT",
                               "ECHO more >> LOG.TXT", "ECHO >state",       "ECHO gone > nul",
                               "ECHO up > ..\\up",  "ECHO x >",             "ECHO x > /tmp/x"};
  for (const auto& line : lines) ASSERT_TRUE(shell.runTypedLine(line));
  std::ifstream out(drive / "WORK/OUT.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), "first\r\nsecond\r\n");
  std::ifstream log(drive / "WORK/log.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "old\r\nmore\r\n");
  std::ifstream state(drive / "WORK/STATE", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(state), {}), "ECHO is on\r\n");
  EXPECT_FALSE(std::filesystem::exists(drive / "WORK/NUL"));
  std::ifstream up(drive / "UP", std::ios::binary);  // a DOS path reaches any folder of the drive
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(up), {}), "up\r\n");
  EXPECT_EQ(host.screen, "File creation error\nFile creation error\n");
}

TEST_F(InterpreterTest, NotFoundIsABadCommand) {
  // No word here has a batch file in the root or a stub in bin. A path such as ..\MENU fails with
  // the same message as a plain unknown word.
  const std::string lines[] = {"MENU", "basica PC-TALK", "123", ".", "..\\MENU", "\\MENU", "TOOL"};
  drive.makeFolder("SUB");
  drive.put("SUB/MENU.BAT", kMenuBat);  // in another folder: not found from the root
  for (const auto& line : lines) {
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_EQ(host.screen, "Bad command or file name\n") << line;
  }
  EXPECT_TRUE(host.ran.empty());
  // Host commands on the search path go to /bin/sh as they are.
  ASSERT_TRUE(shell.runTypedLine("true --x; echo $HOME"));
  // The semicolon and $HOME arrive untouched, as it is sh that has to interpret them.
  EXPECT_EQ(host.ran, (std::vector<std::string>{"sh: true --x; echo $HOME @ " + drive.path().string()}));
}

TEST_F(InterpreterTest, AMissingProgramIsABadCommand) {
  // Without its file in bin the program cannot be started, but the batch file goes on with its
  // next line.
  std::filesystem::remove(bin / "talveros");
  drive.put("SETUP.BAT", "TALVEROS\r\nECHO after\r\n");
  ASSERT_TRUE(shell.runTypedLine("SETUP"));
  EXPECT_EQ(host.screen, "C>TALVEROS\nBad command or file name\n\nC>ECHO after\nafter\n");
}

TEST_F(InterpreterTest, ProgramsRunInTheCurrentFolderAndTheBatchGoesOn) {
  drive.makeFolder("Lotus");
  // A program is found in lower case or with .EXE, and is recorded by its plain name either way.
  drive.put("Lotus/RUN.BAT", "talveros\r\nTALVERO.EXE\r\nECHO done\r\n");
  host.programs["talveros"] = [](const std::filesystem::path&) { return true; };
  ASSERT_TRUE(shell.runTypedLine("CD LOTUS"));
  ASSERT_TRUE(shell.runTypedLine("run"));
  const std::string lotus = (drive / "Lotus").string();
  EXPECT_EQ(host.ran, (std::vector<std::string>{"talveros @ " + lotus, "talvero @ " + lotus}));
  EXPECT_NE(host.screen.find("done\n"), std::string::npos);
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("CD"));
  EXPECT_EQ(host.screen, "C:\\LOTUS\n");
}

TEST_F(InterpreterTest, CdMessages) {
  drive.makeFolder("LOTUS");
  // The cases run on one shell, so their order counts: cd\lotus moves, chdir shows the new folder,
  // and CD.. goes back for the last CD. The earlier CD .. is tried in the root, where there is
  // nothing above.
  const std::pair<std::string, std::string> cases[] = {
      {"CD", "C:\\\n"},
      {"CD \\NOWHERE", "Invalid directory\n"},
      {"CD ..", "Invalid directory\n"},
      {"CD A:\\", "Invalid drive specification\n"},
      {"A:", "Invalid drive specification\n"},
      {"C:", ""},
      {"cd\\lotus", ""},
      {"chdir", "C:\\LOTUS\n"},
      {"CD..", ""},
      {"CD", "C:\\\n"},
  };
  for (const auto& [line, shown] : cases) {
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_EQ(host.screen, shown) << line;
  }
}

// RD never removes the current folder, however it is named; once the shell has left it, it goes.
TEST_F(InterpreterTest, RdNeverRemovesTheCurrentFolder) {
  drive.makeFolder("EMPTY");
  ASSERT_TRUE(shell.runTypedLine("CD \\EMPTY"));
  for (const char* line : {"RD \\EMPTY", "RD ..\\EMPTY", "rd c:\\empty\\", "RMDIR \\.\\EMPTY"}) {
    host.screen.clear();
    ASSERT_TRUE(shell.runTypedLine(line));
    EXPECT_TRUE(std::filesystem::is_directory(drive / "EMPTY")) << line;
    EXPECT_EQ(host.screen, "Invalid path, not directory,\nor directory not empty\n") << line;
  }
  ASSERT_TRUE(shell.runTypedLine("CD \\"));
  host.screen.clear();
  ASSERT_TRUE(shell.runTypedLine("RD EMPTY"));
  EXPECT_EQ(host.screen, "");
  EXPECT_FALSE(std::filesystem::exists(drive / "EMPTY"));
}

TEST_F(InterpreterTest, CtrlCStopsTheHostCommandAndAsksAboutTheBatch) {
  drive.put("LONG.BAT", "sleep 100\r\nECHO went on\r\n");
  // Returning false tells the interpreter that Ctrl+C ended the command, so it asks about the
  // batch file.
  host.commands["sleep 100"] = [](const std::filesystem::path&) { return false; };
  // One key answers, Y or N; any other key is not taken, and Enter is not waited for.
  host.press('x');
  host.press('\n');
  host.press('n');
  host.type("never read");
  ASSERT_TRUE(shell.runTypedLine("LONG"));
  EXPECT_EQ(host.screen,
            "C>sleep 100\n"
            "Terminate batch job (Y/N)? n\n"
            "\nC>ECHO went on\n"
            "went on\n");
  // The queued line is still there: the question reads single keys, not lines.
  EXPECT_EQ(host.typed.size(), 1u);
  host.screen.clear();
  host.press('Y');
  ASSERT_TRUE(shell.runTypedLine("LONG"));
  EXPECT_EQ(host.screen, "\nC>sleep 100\nTerminate batch job (Y/N)? Y\n");
}

TEST_F(InterpreterTest, CtrlCStopsABatchThatOnlyCallsItself) {
  // No host command runs, so nothing but the check between lines sees the Ctrl+C.
  drive.put("MENU.BAT", "@ECHO looping\r\nMENU\r\n");
  // There is one check before each line. Two lines a round make 500 checks in 250 rounds, and
  // check 500 comes before the second line of round 250, so "looping" has been printed 250 times.
  host.ctrlCAtCheck = 500;
  host.press('y');
  ASSERT_TRUE(shell.runTypedLine("MENU"));
  EXPECT_EQ(host.interruptChecks, 500);
  EXPECT_EQ(count("looping\n"), 250);
  EXPECT_TRUE(host.screen.ends_with("looping\nTerminate batch job (Y/N)? y\n"));
  // N goes on with the line it came before.
  host.screen.clear();
  drive.put("TWO.BAT", "@ECHO one\r\n@ECHO two\r\n");
  host.interruptChecks = 0;
  // Check 2 comes before the second line of TWO.BAT. After N that line still has to run, so "two"
  // follows the question.
  host.ctrlCAtCheck = 2;
  host.press('n');
  ASSERT_TRUE(shell.runTypedLine("TWO"));
  EXPECT_EQ(host.screen, "one\nTerminate batch job (Y/N)? n\ntwo\n");
}

TEST_F(InterpreterTest, PauseAndCls) {
  drive.put("P.BAT", "@PAUSE\r\n@CLS\r\n");
  ASSERT_TRUE(shell.runTypedLine("P"));
  // The fake host writes "<cls>" where a real terminal would be cleared, so its place in the
  // output can be compared.
  EXPECT_EQ(host.screen, "Press any key to continue . . .\n<cls>");
  EXPECT_EQ(host.keysWaited, 1);
}

TEST_F(InterpreterTest, ExitEndsTheShellFromABatchOrThePrompt) {
  drive.put("AUTOEXEC.BAT", "EXIT\r\nECHO never\r\n");
  // false means that the shell is to end, whether EXIT comes from a batch file or from the prompt.
  // interact then leaves the line after EXIT unread.
  EXPECT_FALSE(shell.boot());
  EXPECT_EQ(host.screen, "C>EXIT\n");
  EXPECT_FALSE(shell.runTypedLine("exit"));
  host.screen.clear();
  host.type("ECHO hi");
  host.type("EXIT");
  host.type("ECHO never");
  shell.interact();
  EXPECT_EQ(host.screen, "\nC>ECHO hi\nhi\n\nC>EXIT\n");
}

TEST_F(InterpreterTest, CtrlCAtThePromptGivesANewPrompt) {
  host.pressCtrlC();
  host.type("ECHO after");
  shell.interact();
  // The interrupted line ran no command, so no empty line comes before the second prompt, unlike
  // after ECHO.
  EXPECT_EQ(host.screen, "C>\nC>ECHO after\nafter\n\nC>\n");
}

// Ctrl+C at any moment of a command whose output goes to a file leaves the file as it was, ">"
// and ">>" alike, and nothing beside it; a command that runs to its end writes it whole.
TEST_F(InterpreterTest, AnInterruptedCommandLeavesTheFileItWritesAsItWas) {
  std::string big;
  while (big.size() < 20 * 65536) big += "line of the new file " + std::to_string(big.size()) + "\r\n";
  drive.put("NEW.TXT", big);
  for (const char* redirect : {">", ">>"}) {
    for (const int at : {1, 2, 7, 0}) {  // the check of the interrupt it comes before; 0: never
      SCOPED_TRACE(std::string(redirect) + " interrupted before check " + std::to_string(at));
      drive.put("OLD.TXT", "old\r\n\x1a");
      host.interruptChecks = 0;
      host.ctrlCAtCheck = at;
      shell.runTypedLine(std::string("TYPE NEW.TXT ") + redirect + " OLD.TXT");
      const std::string whole = std::string(redirect) == ">" ? big : "old\r\n" + big;
      EXPECT_EQ(drive.get("OLD.TXT"), at == 0 ? whole : "old\r\n\x1a");
      EXPECT_EQ(drive.names(), (std::vector<std::string>{"NEW.TXT", "OLD.TXT"}));
    }
    // COPY onto the file, the same.
    for (const int at : {1, 7}) {
      SCOPED_TRACE("COPY interrupted before check " + std::to_string(at));
      drive.put("OLD.TXT", "old\r\n\x1a");
      host.interruptChecks = 0;
      host.ctrlCAtCheck = at;
      shell.runTypedLine("COPY /Y NEW.TXT OLD.TXT");
      EXPECT_EQ(drive.get("OLD.TXT"), "old\r\n\x1a");
      EXPECT_EQ(drive.names(), (std::vector<std::string>{"NEW.TXT", "OLD.TXT"}));
    }
    // Commands that read what is typed: Ctrl+C while they read.
    for (const char* command : {"FIND \"new\"", "SORT", "COPY CON CON"}) {
      SCOPED_TRACE(std::string(command) + " " + redirect + " OLD.TXT, Ctrl+C while it reads");
      drive.put("OLD.TXT", "old\r\n\x1a");
      host.type("a new line");
      host.type("another new line");
      host.pressCtrlC();
      shell.runTypedLine(std::string(command) + " " + redirect + " OLD.TXT");
      EXPECT_EQ(drive.get("OLD.TXT"), "old\r\n\x1a");
      EXPECT_EQ(drive.names(), (std::vector<std::string>{"NEW.TXT", "OLD.TXT"}));
      host.typed.clear();
    }
  }
}

}  // namespace
}  // namespace talvero::shell

namespace talvero::shell {
namespace {

// DOS programs of the drive are found as DOS finds them (the current folder, then the PATH; .COM
// before .EXE before .BAT) and run on the host's DOS machine, whose exit code is ERRORLEVEL.
TEST_F(InterpreterTest, DosProgramsAreFoundAsDosFindsThemAndGiveTheirExitCode) {
  drive.makeFolder("GAMES");
  drive.makeFolder("TOOLS");
  drive.put("GAMES/game.com", "\xc3");
  drive.put("GAMES/GAME.EXE", "MZ");
  drive.put("GAMES/GAME.BAT", "ECHO batch> WRONG.TXT\r\n");
  drive.put("GAMES/WP.EXE", "MZ");
  drive.put("GAMES/WP.BAT", "ECHO batch> WRONG.TXT\r\n");
  drive.put("TOOLS/LIST.EXE", "MZ");
  drive.put("GO.BAT",
            "CD \\GAMES\r\nGAME 7 %%1\r\nIF ERRORLEVEL 7 ECHO seven> \\SEVEN.TXT\r\n"
            "PATH C:\\TOOLS\r\nLIST\r\nwp.exe /x\r\nCALL GAME.EXE\r\n\x1a");
  host.statuses["C:\\GAMES\\game.com"] = 7;
  ASSERT_TRUE(shell.runTypedLine("GO"));
  const std::vector<std::string> dos(host.ran.begin(), host.ran.end());
  EXPECT_EQ(dos, (std::vector<std::string>{"dos: C:\\GAMES\\game.com 7 %1 @ \\GAMES",
                                           "dos: C:\\TOOLS\\LIST.EXE @ \\GAMES",
                                           "dos: C:\\GAMES\\WP.EXE /x @ \\GAMES",
                                           "dos: C:\\GAMES\\GAME.EXE @ \\GAMES"}));
  EXPECT_TRUE(std::filesystem::exists(drive.path() / "SEVEN.TXT"));
  EXPECT_FALSE(std::filesystem::exists(drive.path() / "GAMES" / "WRONG.TXT"));
}

}  // namespace
}  // namespace talvero::shell
