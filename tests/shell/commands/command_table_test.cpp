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
    const CommandEntry* entry =
        findCommand(upperAscii(prefix ? c.name.substr(0, prefix) : c.name));
    EXPECT_EQ(entry ? entry->run : nullptr, c.run) << c.name;
  }
  EXPECT_TRUE(isDosProgram("XCOPY"));
  EXPECT_TRUE(isDosProgram("FIND"));
  EXPECT_FALSE(isDosProgram("LS"));
}

}  // namespace
}  // namespace talvero::shell
