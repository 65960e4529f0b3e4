/*
 * Checks the shell's command table in both directions, without running a command. The first test
 * starts from names as typed: commandPrefix finds where a command ends when no blank follows it,
 * and commandNamed looks up the entry for that part. The second walks allCommands and sends each
 * name and alias back through commandNamed, which must return the very entry it came from. Both
 * also hold isDosProgram to names that the table lacks.
 */
#include "shell/commands/command_registry.h"

#include <gtest/gtest.h>

#include <set>

#include "base/upper_case.h"

namespace talvero::shell {
namespace {

TEST(CommandTable, ShellCommandsByNameAndTheFormsWithoutABlank) {
  struct Case {
    std::string name;
    std::string_view command;  // the entry's name; "" none of the shell's own
    std::size_t prefix;        // for a name DOS needs no blank after
  };
  // "cd.." gives prefix 2, so "cd" alone is looked up as "CD"; "cdrom" gives 0, so the whole word
  // is looked up and finds nothing. A plain "CD" gives 0 too, so 0 does not mean unknown.
  const Case cases[] = {
      {"CD", "CD", 0},         {"CHDIR", "CD", 0},       {"cd..", "CD", 2},
      {"CD\\", "CD", 2},       {"chdir\\x", "CD", 5},    {"ECHO.", "ECHO", 4},
      {"echo:x", "ECHO", 4},   {"DIR\\SUB", "DIR", 3},   {"TYPE", "TYPE", 0},
      {"erase", "DEL", 0},     {"DEL", "DEL", 0},        {"RENAME", "REN", 0},
      {"MKDIR", "MD", 0},      {"RMDIR", "RD", 0},       {"IF", "IF", 0},
      {"FOR", "FOR", 0},       {"GOTO", "GOTO", 0},      {"CALL", "CALL", 0},
      {"SHIFT", "SHIFT", 0},   {"SET", "SET", 0},        {"PATH", "PATH", 0},
      {"PROMPT", "PROMPT", 0}, {"VER", "VER", 0},        {"DATE", "DATE", 0},
      {"TIME", "TIME", 0},     {"LOADHIGH", "LH", 0},    {"echoing", "", 0},
      {"cdrom", "", 0},        {"MENU", "", 0},          {"DELTREE", "DELTREE", 0},
      {"", "", 0},             {"CH", "", 0},            {"RE", "", 0},
  };
  for (const auto& c : cases) {
    const std::size_t prefix = commandPrefix(c.name);
    EXPECT_EQ(prefix, c.prefix) << c.name;
    const CommandEntry* entry =
        commandNamed(upperAscii(prefix ? c.name.substr(0, prefix) : c.name));
    // A null entry becomes an empty view, which matches the "" of the cases that name no command.
    EXPECT_EQ(entry ? entry->name : std::string_view(), c.command) << c.name;
  }
  EXPECT_TRUE(isDosProgram("EXPAND"));
  EXPECT_TRUE(isDosProgram("JOIN"));
  EXPECT_FALSE(isDosProgram("XCOPY"));  // the shell's own
  EXPECT_TRUE(isDosProgram("FORMAT"));
  EXPECT_FALSE(isDosProgram("FIND"));  // the shell's own
  EXPECT_FALSE(isDosProgram("LS"));
}

// Every entry is whole: a name and aliases that no other entry has, none longer than the eight
// letters a name counts by, a function, and a help that fits one 80 x 24 screen.
TEST(CommandTable, EveryEntryIsWholeAndItsHelpFitsAScreen) {
  // Shared by all entries, so an alias that repeats another entry's name fails as well.
  std::set<std::string_view> names;
  for (const CommandEntry* entry : allCommands()) {
    std::vector<std::string_view> own{entry->name};
    // Aliases stand in one string with a single blank between them; a doubled blank would yield an
    // empty name, which fails below.
    for (std::string_view aliases = entry->aliases; !aliases.empty();) {
      const auto blank = aliases.find(' ');
      own.push_back(aliases.substr(0, blank));
      aliases = blank == std::string_view::npos ? std::string_view() : aliases.substr(blank + 1);
    }
    for (std::string_view name : own) {
      EXPECT_TRUE(names.insert(name).second) << name << " twice";
      EXPECT_FALSE(name.empty());
      EXPECT_LE(name.size(), kNameLetters) << name;
      EXPECT_EQ(upperAscii(name), name);
      EXPECT_EQ(commandNamed(name), entry) << name;
      EXPECT_FALSE(isDosProgram(name)) << name << " is the shell's own";
    }
    ASSERT_NE(entry->run, nullptr) << entry->name;
    const std::string_view help = helpOf(entry->name);
    ASSERT_FALSE(help.empty()) << entry->name;
    // This must stop the test: without a final "\r\n" the find below returns npos, and npos + 2
    // wraps round to 1, so the loop might never end.
    ASSERT_TRUE(help.ends_with("\r\n")) << entry->name;
    int lines = 0;
    // "AB\r\nC\r\n" has ends at 2 and 5; the position goes 0, 4, 7 and the count is 2.
    for (std::size_t at = 0; at < help.size(); ++lines) {
      const std::size_t end = help.find("\r\n", at);
      EXPECT_LE(end - at, 79u) << entry->name;
      at = end + 2;
    }
    EXPECT_LE(lines, 22) << entry->name;
    EXPECT_TRUE(entry->reading == Reading::words ||
                (entry->switches.empty() && entry->fewest == 0))
        << entry->name << ": switches and words are read only for a command that takes words";
  }
  // The commands DOS has, every one in the table.
  for (const char* name : {"BREAK", "CALL", "CD", "CHDIR", "CLS", "COMMAND", "COPY", "DATE", "DEL", "DIR",
                           "ECHO", "EDIT", "ERASE", "EXIT", "FOR", "GOTO", "HELP", "IF", "LH", "LOADHIGH",
                           "MD", "MKDIR", "MORE", "PATH", "PAUSE", "PROMPT", "RD", "REM", "REN",
                           "RENAME", "RMDIR", "SET", "SHIFT", "TIME", "TYPE", "VER", "VERIFY", "VOL"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
  EXPECT_EQ(helpOf("CHDIR"), helpOf("CD"));
}

}  // namespace
}  // namespace talvero::shell
