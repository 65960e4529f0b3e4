#pragma once
// The table of the shell's own commands, made from their entries (command_list.h): the look-up by
// name, the names DOS needs no blank after, the help screens and HELP's list all come from it.
#include <span>
#include <string_view>

#include "shell/commands/command.h"

namespace talvero::shell {

// The entries, each defined in its cmd_*.cpp.
#define TALVERO_COMMAND(id) extern const CommandEntry id##Command;
#include "shell/commands/command_list.h"
#undef TALVERO_COMMAND

// Every entry, in the order of command_list.h.
std::span<const CommandEntry* const> allCommands();
// The command of a name or alias (upper case, its first eight letters), nullptr when it is none.
const CommandEntry* commandNamed(std::string_view key);
// The command a name begins with where DOS needs no blank after it ("CD..", "CD\", "ECHO.",
// "DIR\SUB"): the length of the command's name within `name`, 0 when there is none.
std::size_t commandPrefix(std::string_view name);
// The one-screen help of a command (by its upper-case name or alias), as /? shows it.
std::string_view helpOf(std::string_view name);
// A program of DOS that this shell does not have (FORMAT, XCOPY...): such a name is answered
// "Bad command or file name" and never handed to the host, where it would mean something else.
bool isDosProgram(std::string_view key);

// Runs the entry's command on the text after its name: "/?" shows its help; a command that takes
// words gets them read, and a switch it does not know or too few words are refused first.
Flow runEntry(const CommandEntry& entry, CommandContext& context);

}  // namespace talvero::shell
