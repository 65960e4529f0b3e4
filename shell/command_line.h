#pragma once
// How the interpreter reads one command line: the "@" that keeps it from being echoed, the command
// name (its first word), and what the name stands for: one of the shell's own commands, one of the
// two programs, or a batch file. A command name counts by its first eight letters, without regard
// to case, so "Processing your selection . . ." runs PROCESSI.BAT.
#include <optional>
#include <string>
#include <string_view>

namespace talvero::shell {

inline constexpr std::size_t kNameLetters = 8;

// A blank, a tab or one of / ; , = + < > | ends a command name.
bool endsCommandName(char c);

// Letters a to z become A to Z; every other byte stays.
std::string upperAscii(std::string_view text);

struct CommandLine {
  bool quiet = false;  // began with "@" (after any blanks): never echoed
  std::string name;    // the first word
  std::string rest;    // everything after the name, unchanged
};

// Leading blanks and tabs are skipped, then one "@", then blanks and tabs again.
CommandLine splitCommandLine(std::string_view line);

// The name as the look-up sees it: its first eight characters in upper case.
std::string commandKey(std::string_view name);

enum class Builtin { none, cd, cls, echo, rem, pause, exit, drive };

struct BuiltinCall {
  Builtin builtin = Builtin::none;
  std::string argument;  // the rest of the line after the command name
};

// The shell's own commands. "CD.." and "CD\" are CD with ".." and "\"; "ECHO." is ECHO with ".";
// a drive name such as "C:" is the drive command with the name as its argument.
BuiltinCall matchBuiltin(const CommandLine& line);

enum class Program { none, menu, setup };

// TALVERO or TALVEROS by the first eight letters, bare or with the extension EXE or COM.
Program matchProgram(std::string_view name);

// The file name a batch command looks for, "PROCESSI.BAT" for "Processing": the first eight
// letters of a bare name, or of a name with the extension BAT. nullopt for anything that is no
// plain DOS name (a path, a drive, a wildcard), so a batch name never reaches another folder.
std::optional<std::string> batchFileName(std::string_view name);

// An output redirection of the shell's own ECHO: "ECHO text > NAME" or ">> NAME" (appending).
struct Redirection {
  bool present = false;
  bool append = false;
  std::string before;  // the argument up to the ">", without the blanks in front of it
  std::string target;  // the name after it, without blanks around it
};
Redirection splitRedirection(std::string_view argument);

// A file name in the current folder that a redirection may write: a plain DOS name of up to
// eight characters and an extension of up to three, in upper case. nullopt for anything else.
std::optional<std::string> plainFileName(std::string_view name);

// What ECHO does with its argument.
struct EchoAction {
  enum Kind { showState, turnOn, turnOff, print } kind = showState;
  std::string text;  // for print
};
EchoAction echoAction(std::string_view argument);

}  // namespace talvero::shell
