/*
 * Maps command names to the functions that run them and splits argument text into words and
 * switches. findCommand and commandPrefix search the same table, the second for names typed with
 * no blank before their argument. argumentsNeeded chains readArguments and refuseBadSwitch: a
 * caller that gets a value may read words[0] at once, and one that gets nullopt only has to
 * return, as the message is out and the failure recorded.
 */
#include <array>

#include "shell/commands/commands.h"
#include "shell/language/dos_name.h"

namespace talvero::shell {

namespace {

// Other names of a command are entries with the same function. The size must follow the entries:
// too small does not compile, too large leaves empty entries with a null run, which findCommand
// passes over.
constexpr std::array<CommandEntry, 36> kCommands{{
    {"BREAK", runBreak},   {"CALL", runCall},     {"CD", runCd},         {"CHDIR", runCd},
    {"CLS", runCls},       {"COPY", runCopy},     {"DATE", runDate},     {"DEL", runDel},
    {"DIR", runDir},       {"ECHO", runEcho},     {"ERASE", runDel},     {"EXIT", runExit},
    {"FOR", runFor},       {"GOTO", runGoto},     {"IF", runIf},         {"MD", runMd},
    {"MKDIR", runMd},      {"MORE", runMore},     {"PATH", runPath},     {"PAUSE", runPause},
    {"PROMPT", runPrompt}, {"RD", runRd},         {"REM", runRem},       {"REN", runRen},
    {"RENAME", runRen},    {"RMDIR", runRd},      {"SET", runSet},       {"SHIFT", runShift},
    {"TIME", runTime},     {"TYPE", runType},     {"VER", runVer},       {"VERIFY", runVerify},
    {"VOL", runVol},       {"LH", runLoadHigh},   {"LOADHIGH", runLoadHigh}, {"HELP", runHelp},
}};

constexpr std::array<std::string_view, 28> kDosPrograms{
    "ATTRIB", "CHCP",   "CHKDSK",   "CHOICE", "CTTY",     "DEBUG",  "DEFRAG",
    "DELTREE", "DISKCOPY", "DOSKEY", "EDIT",  "EDLIN",    "EMM386", "FDISK",
    "FIND",   "FORMAT", "LABEL",    "MEM",    "MODE",     "MOVE",   "MSD",
    "SCANDISK", "SORT", "SUBST",    "SYS",    "TREE",     "UNDELETE", "XCOPY"};

}  // namespace

const CommandEntry* findCommand(std::string_view key) {
  for (const auto& entry : kCommands) {
    if (entry.run != nullptr && entry.name == key) return &entry;
  }
  return nullptr;
}

// The first of these characters after the start decides: "CD..\A" tests "CD" and gives 2,
// "GAME.BAT" tests "GAME" and gives 0 without looking further.
std::size_t commandPrefix(std::string_view name) {
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (c != '.' && c != '\\' && c != ':' && c != '"' && c != '[' && c != '(') continue;
    if (findCommand(upperAscii(name.substr(0, i))) != nullptr) return i;
    return 0;
  }
  return 0;
}

bool isDosProgram(std::string_view key) {
  for (auto name : kDosPrograms) {
    if (name == key) return true;
  }
  return false;
}

// Blanks, commas, semicolons and "=" separate words, and "/" ends a word even without a blank:
// "A.TXT/p B" with P known gives the words "A.TXT" and "B" and the switch "P".
Arguments readArguments(std::string_view rest, std::string_view known) {
  Arguments out;
  std::size_t i = 0;
  while (i < rest.size()) {
    const char c = rest[i];
    if (isBlank(c) || c == ',' || c == ';' || c == '=') {
      ++i;
      continue;
    }
    if (c == '/') {
      // A "/" at the very end has no letter; it becomes the bad switch "/".
      const char s = i + 1 < rest.size() ? static_cast<char>(upperAscii(rest.substr(i + 1, 1))[0]) : '\0';
      if (s == '\0' || known.find(s) == std::string_view::npos) {
        if (out.badSwitch.empty()) out.badSwitch = std::string(rest.substr(i, 2));
      } else {
        out.switches += s;
      }
      // A switch is one character long, so "/PW" is the switch P and then the word "W". After a
      // final "/" this steps past the end, which the loop's test allows for.
      i += 2;
      continue;
    }
    const std::size_t start = i;
    while (i < rest.size() && !isBlank(rest[i]) && rest[i] != '/' && rest[i] != ',' &&
           rest[i] != ';' && rest[i] != '=') {
      ++i;
    }
    out.words.emplace_back(rest.substr(start, i - start));
  }
  return out;
}

bool refuseBadSwitch(Interpreter& shell, const Arguments& arguments) {
  if (arguments.badSwitch.empty()) return false;
  shell.message("Invalid switch - " + arguments.badSwitch + "\r\n");
  shell.fail();
  return true;
}

std::optional<Arguments> argumentsNeeded(Interpreter& shell, const Invocation& call,
                                         std::string_view known) {
  Arguments arguments = readArguments(call.rest, known);
  if (refuseBadSwitch(shell, arguments)) return std::nullopt;
  if (arguments.words.empty()) {
    shell.message("Required parameter missing\r\n");
    shell.fail();
    return std::nullopt;
  }
  return arguments;
}

}  // namespace talvero::shell
