#pragma once
// The shell's own commands: one table, each command in a file of its own (cmd_*.cpp). A command
// gets the interpreter, the text after its name and where its output goes and input comes from.
#include <optional>
#include <string_view>

#include "shell/commands/interpreter.h"

namespace talvero::shell {

struct Invocation {
  std::string_view name;  // as typed
  std::string_view rest;  // everything after the name, unchanged
  CommandIo io;
};

using CommandFunction = Flow (*)(Interpreter&, const Invocation&);

struct CommandEntry {
  std::string_view name;
  CommandFunction run;
};

// The command of a name (upper case, its first eight letters), nullptr when it is none.
const CommandEntry* findCommand(std::string_view key);
// The command a name begins with where DOS needs no blank after it ("CD..", "CD\", "ECHO.",
// "DIR\SUB"): the length of the command's name within `name`, 0 when there is none.
std::size_t commandPrefix(std::string_view name);
// The one-screen help of a command of the table (by its upper-case name), as /? shows it.
std::string_view helpOf(std::string_view name);
// A program of DOS that this shell does not have (FORMAT, XCOPY...): such a name is answered
// "Bad command or file name" and never handed to the host, where it would mean something else.
bool isDosProgram(std::string_view key);

Flow runBreak(Interpreter&, const Invocation&);
Flow runCall(Interpreter&, const Invocation&);
Flow runCd(Interpreter&, const Invocation&);
Flow runCls(Interpreter&, const Invocation&);
Flow runCopy(Interpreter&, const Invocation&);
Flow runDate(Interpreter&, const Invocation&);
Flow runDel(Interpreter&, const Invocation&);
Flow runDir(Interpreter&, const Invocation&);
Flow runDrive(Interpreter&, const Invocation&);
Flow runEcho(Interpreter&, const Invocation&);
Flow runExit(Interpreter&, const Invocation&);
Flow runFor(Interpreter&, const Invocation&);
Flow runGoto(Interpreter&, const Invocation&);
Flow runHelp(Interpreter&, const Invocation&);
Flow runIf(Interpreter&, const Invocation&);
Flow runLoadHigh(Interpreter&, const Invocation&);
Flow runMd(Interpreter&, const Invocation&);
Flow runMore(Interpreter&, const Invocation&);
Flow runPath(Interpreter&, const Invocation&);
Flow runPause(Interpreter&, const Invocation&);
Flow runPrompt(Interpreter&, const Invocation&);
Flow runRd(Interpreter&, const Invocation&);
Flow runRem(Interpreter&, const Invocation&);
Flow runRen(Interpreter&, const Invocation&);
Flow runSet(Interpreter&, const Invocation&);
Flow runShift(Interpreter&, const Invocation&);
Flow runTime(Interpreter&, const Invocation&);
Flow runType(Interpreter&, const Invocation&);
Flow runVer(Interpreter&, const Invocation&);
Flow runVerify(Interpreter&, const Invocation&);
Flow runVol(Interpreter&, const Invocation&);

// Helpers the file commands share.
// The words of the arguments that are not switches, and the switches (upper case, without "/").
struct Arguments {
  std::vector<std::string> words;
  std::string switches;
  std::string badSwitch;  // the first switch the command does not know, as typed ("/X")
};
Arguments readArguments(std::string_view rest, std::string_view known);
// "Invalid switch - /X" when a switch was not known; true then.
bool refuseBadSwitch(Interpreter& shell, const Arguments& arguments);
// The arguments of a command that needs at least one: nullopt (and the command failed) after
// "Invalid switch - /X" or "Required parameter missing".
std::optional<Arguments> argumentsNeeded(Interpreter& shell, const Invocation& call,
                                         std::string_view known);

}  // namespace talvero::shell
