/*
 * Checks how a command word is matched to the function that runs it, and that the table's commands
 * have help of a size that fits the screen. A word goes first to commandPrefix, which tells how
 * many letters form a command written together with what follows it. That part, or the whole word
 * if the result is 0, is put in upper case and looked up with findCommand.
 */
#include "shell/commands/commands.h"

#include <gtest/gtest.h>

#include "shell/language/dos_name.h"

namespace talvero::shell {
namespace {

TEST(CommandTable, ShellCommandsByNameAndTheFormsWithoutABlank) {
  struct Case {
    std::string name;
    CommandFunction run;  // nullptr: none of the shell's own
    std::size_t prefix;   // for a name DOS needs no blank after
  };
  const Case cases[] = {
      {"CD", runCd, 0},        {"CHDIR", runCd, 0},     {"cd..", runCd, 2},
      {"CD\\", runCd, 2},     {"chdir\\x", runCd, 5},  {"ECHO.", runEcho, 4},
      {"echo:x", runEcho, 4},  {"DIR\\SUB", runDir, 3}, {"TYPE", runType, 0},
      {"erase", runDel, 0},    {"DEL", runDel, 0},      {"RENAME", runRen, 0},
      {"MKDIR", runMd, 0},     {"RMDIR", runRd, 0},     {"IF", runIf, 0},
      {"FOR", runFor, 0},      {"GOTO", runGoto, 0},    {"CALL", runCall, 0},
      {"SHIFT", runShift, 0},  {"SET", runSet, 0},      {"PATH", runPath, 0},
      {"PROMPT", runPrompt, 0}, {"VER", runVer, 0},     {"DATE", runDate, 0},
      {"TIME", runTime, 0},    {"echoing", nullptr, 0}, {"cdrom", nullptr, 0},
      {"MENU", nullptr, 0},    {"DELTREE", nullptr, 0}, {"", nullptr, 0},
  };
  for (const auto& c : cases) {
    const std::size_t prefix = commandPrefix(c.name);
    EXPECT_EQ(prefix, c.prefix) << c.name;
    // For "cd.." the prefix 2 leaves "CD" to look up. "echoing" has prefix 0, so the whole word is
    // looked up and finds nothing, although it begins with ECHO.
    const CommandEntry* entry =
        findCommand(upperAscii(prefix ? c.name.substr(0, prefix) : c.name));
    EXPECT_EQ(entry ? entry->run : nullptr, c.run) << c.name;
  }
  EXPECT_TRUE(isDosProgram("XCOPY"));
  EXPECT_TRUE(isDosProgram("FIND"));
  EXPECT_FALSE(isDosProgram("LS"));
}

// Every command of the table has its help, which fits one 80 x 24 screen.
TEST(CommandTable, EveryCommandHasAHelpScreen) {
  for (const char* name : {"BREAK", "CALL", "CD", "CHDIR", "CLS", "COPY", "DATE", "DEL", "DIR",
                           "ECHO", "ERASE", "EXIT", "FOR", "GOTO", "HELP", "IF", "LH", "LOADHIGH",
                           "MD", "MKDIR", "MORE", "PATH", "PAUSE", "PROMPT", "RD", "REM", "REN",
                           "RENAME", "RMDIR", "SET", "SHIFT", "TIME", "TYPE", "VER", "VERIFY", "VOL"}) {
    ASSERT_NE(findCommand(name), nullptr) << name;
    const std::string_view help = helpOf(name);
    ASSERT_FALSE(help.empty()) << name;
    ASSERT_TRUE(help.ends_with("\r\n")) << name;
    int lines = 0;
    // The check above that the text ends in CR LF keeps find from returning npos here; npos + 2
    // would wrap round to 1 and the loop would not end. The width leaves out the two line-end
    // characters.
    for (std::size_t at = 0; at < help.size(); ++lines) {
      const std::size_t end = help.find("\r\n", at);
      EXPECT_LE(end - at, 79u) << name;
      at = end + 2;
    }
    EXPECT_LE(lines, 22) << name;
  }
  // Two names of one command share their help text.
  EXPECT_EQ(helpOf("CHDIR"), helpOf("CD"));
}

}  // namespace
}  // namespace talvero::shell
