/*
 * Builds a constant table of pointers to the command entries, which the look-ups search from front
 * to back. The prefix and help look-ups go through commandNamed, so names and aliases are matched
 * in one place. runEntry takes a found entry and its context, answers /?, reads and checks the
 * words where the entry wants them, then calls its function.
 */
#include "shell/commands/command_registry.h"

#include "base/upper_case.h"

namespace talvero::shell {

namespace {

#define TALVERO_COMMAND(id) &id##Command,
constexpr const CommandEntry* kCommands[] = {
#include "shell/commands/command_list.h"
};
#undef TALVERO_COMMAND

// The programs and commands of MS-DOS 6.22 (and the older ones batch files still call) that the
// shell has not: never the host's program of the name.
constexpr std::string_view kDosPrograms[] = {
    "APPEND",   "ASSIGN",   "BACKUP",   "CHCP",     "CHKDSK",   "COMP",     "CTTY",
    "DBLSPACE", "DEBUG",    "DEFRAG",   "DISKCOMP", "DISKCOPY", "DOSKEY",   "DOSSHELL",
    "DRVSPACE", "EDLIN",    "EMM386",   "EXE2BIN",  "EXPAND",   "FASTHELP", "FASTOPEN",
    "FC",       "FDISK",    "FORMAT",   "GRAPHICS", "INTERLNK", "INTERSVR", "JOIN",
    "KEYB",     "LABEL",    "LOADFIX",  "MEM",      "MEMMAKER", "MIRROR",   "MODE",
    "MSAV",     "MSBACKUP", "MSCDEX",   "MSD",      "NLSFUNC",  "POWER",    "PRINT",
    "QBASIC",   "RECOVER",  "REPLACE",  "RESTORE",  "SCANDISK", "SETVER",   "SHARE",
    "SIZER",    "SMARTDRV", "SUBST",    "SYS",      "TRUENAME", "UNDELETE", "UNFORMAT",
    "VSAFE"};

// Whether `key` is one of the blank-separated names.
bool among(std::string_view names, std::string_view key) {
  while (!names.empty()) {
    const auto blank = names.find(' ');
    // For the last name blank is npos, so substr takes all that is left.
    if (names.substr(0, blank) == key) return true;
    if (blank == std::string_view::npos) break;
    names.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

std::span<const CommandEntry* const> allCommands() { return kCommands; }

const CommandEntry* commandNamed(std::string_view key) {
  if (key.empty()) return nullptr;
  for (const CommandEntry* entry : kCommands) {
    if (entry->name == key || among(entry->aliases, key)) return entry;
  }
  return nullptr;
}

// Only the text before the first separator is tried: "CD.." stops at i = 2, finds CD and gives 2,
// while "A.B\C" tries A alone. Starting at 1 keeps that text from being empty.
std::size_t commandPrefix(std::string_view name) {
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (c != '.' && c != '\\' && c != ':' && c != '"' && c != '[' && c != '(') continue;
    if (commandNamed(upperAscii(name.substr(0, i))) != nullptr) return i;
    return 0;
  }
  return 0;
}

std::string_view helpOf(std::string_view name) {
  const CommandEntry* entry = commandNamed(name);
  return entry ? entry->help : std::string_view();
}

bool isDosProgram(std::string_view key) {
  for (auto name : kDosPrograms) {
    if (name == key) return true;
  }
  return false;
}

Flow runEntry(const CommandEntry& entry, CommandContext& context) {
  // /? shows the help: first, or for a command that takes words, anywhere among them.
  if (trimBlanks(context.rest).starts_with("/?") ||
      (entry.reading == Reading::words && readArguments(context.rest, "?").has('?'))) {
    context.io.out.write(entry.help);
    return Flow::next;
  }
  if (entry.reading == Reading::words) {
    // This second reading uses the entry's own switches; the one above knew only "?". Because help
    // is answered first, "TYPE /?" is not refused for its missing name.
    context.arguments = readArguments(context.rest, entry.switches);
    if (!context.arguments.badSwitch.empty()) {
      context.refuse(dos_message::withName(dos_message::kInvalidSwitch, context.arguments.badSwitch));
      return Flow::next;
    }
    if (context.arguments.words.size() < entry.fewest) {
      context.refuse(dos_message::kRequiredParameter);
      return Flow::next;
    }
    // A bad switch is reported before a wrong count. With SORT's most = 1, "SORT A B" ends here
    // and its function never runs.
    if (context.arguments.words.size() > entry.most) {
      context.refuse(dos_message::kTooManyParameters);
      return Flow::next;
    }
  }
  return entry.run(context);
}

}  // namespace talvero::shell
