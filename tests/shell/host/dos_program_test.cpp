/*
 * Checks the text that passes between the shell and a DOS program run under DOSBox. The
 * configuration mounts the drive as C: and a second folder as D:, then calls RUN.BAT there. The
 * batch text starts the program and writes its exit code to D:\LEVEL.TXT; dosExitLevel turns such
 * text back into a number.
 */
#include "shell/host/dos_program.h"

#include <gtest/gtest.h>

#include <string>

namespace talvero::shell {
namespace {

// IF ERRORLEVEL n holds for an exit code of n or more, so the rising order matters: code 42 passes
// the tests 0 to 42, and the last SET leaves 42.
std::string levelLines() {
  std::string lines;
  for (int n = 0; n < 256; ++n)
    lines += "IF ERRORLEVEL " + std::to_string(n) + " SET TALVEROL=" + std::to_string(n) + "\r\n";
  return lines;
}

TEST(DosRunBatch, StartsTheProgramInItsFolderAndLeavesItsExitCode) {
  const auto batch = dosRunBatch({"/drive", "\\GAMES", "C:\\GAMES\\GAME.COM", " /X 100%"});
  ASSERT_TRUE(batch);
  EXPECT_EQ(*batch, "@ECHO OFF\r\nCLS\r\nC:\r\nCD \\GAMES\r\nC:\\GAMES\\GAME.COM /X 100%%\r\n" +
                        levelLines() + "ECHO %TALVEROL%>D:\\LEVEL.TXT\r\n");
}

TEST(DosRunBatch, RefusesWhatNoDosCommandLineHolds) {
  for (const char* arguments : {" A\rB", " A\nB", " \x1a", " \x1b[2J"}) {
    EXPECT_FALSE(dosRunBatch({"/drive", "\\", "C:\\GAME.COM", arguments})) << arguments;
  }
  EXPECT_TRUE(dosRunBatch({"/drive", "\\", "C:\\GAME.COM", " A\tB"}));
  // A percent sign in the program's path is refused, while one in the arguments is doubled.
  EXPECT_FALSE(dosRunBatch({"/drive", "\\", "C:\\A%1.COM", ""}));
}

TEST(DosboxConfiguration, MountsTheDriveAndItsOwnFolderThenLocksMounting) {
  const auto text = dosboxConfiguration("/home/u/TALVERO", "/tmp/talvero-dos-1", DosScreen::window);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "[sdl]\nfullscreen=false\n[autoexec]\n"
            "@mount c \"/home/u/TALVERO\" >nul\n@mount d \"/tmp/talvero-dos-1\" >nul\n"
            "@z:\\config -securemode >nul\n@call d:\\RUN.BAT\n@exit\n");
  const auto full = dosboxConfiguration("/d", "/p", DosScreen::fullScreen);
  ASSERT_TRUE(full);
  EXPECT_NE(full->find("fullscreen=true\n"), std::string::npos);
}

TEST(DosboxConfiguration, RefusesAFolderItCannotName) {
  // A quote would close the quoted mount path early, and a line feed would start another autoexec
  // line.
  for (const char* root : {"/a\"b", "/a\nmount e /", "/a\x7f", ""}) {
    EXPECT_FALSE(dosboxConfiguration(root, "/p", DosScreen::window)) << root;
    EXPECT_FALSE(dosboxConfiguration("/d", root, DosScreen::window)) << root;
  }
}

TEST(DosExitLevel, ReadsWhatTheBatchFileLeft) {
  const struct {
    const char* file;
    std::optional<int> level;
  } cases[] = {{"0\r\n", 0},  {"42\r\n", 42}, {"255\r\n", 255}, {"7", 7},
               {"", {}},      {"\r\n", {}},   {"256\r\n", {}},   {"-1\r\n", {}},
               {"ECHO is off.\r\n", {}},      {"4 2\r\n", {}}};
  for (const auto& c : cases) EXPECT_EQ(dosExitLevel(c.file), c.level) << c.file;
}

}  // namespace
}  // namespace talvero::shell
