#pragma once
// The parser of an expanded command line: the "@" that keeps a line from being echoed, the pipes
// and redirections, the command name and its arguments, and the commands that hold a command
// (IF, FOR). A command name ends at a blank, a tab or one of / ; , = + < > | and counts by its
// first eight letters, without regard to case, so "Processing your selection . . ." runs
// PROCESSI.BAT.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvero::shell {

inline constexpr std::size_t kNameLetters = 8;

bool isBlank(char c);
// A blank, a tab or one of / ; , = + < > | ends a command name.
bool endsCommandName(char c);
// The separators of arguments: blanks, tabs, commas, semicolons and equal signs.
bool separatesArguments(char c);

std::string_view trimBlanks(std::string_view text);

// The line without the blanks and the one "@" in front of it; `quiet` tells whether it had one.
std::string_view withoutQuietMark(std::string_view line, bool& quiet);

// One command of a pipeline, its redirections taken out of its text.
struct Stage {
  std::string text;            // the command and its arguments
  std::string input;           // "< NAME"
  std::string output;          // "> NAME" or ">> NAME"
  bool append = false;
  bool badRedirection = false;  // a "<" or ">" without a name after it
};

// Splits the line at "|" into stages and takes "<", ">" and ">>" with the name after each out of
// each stage's text (a later one of a kind wins). The blanks before a redirection go with it.
std::vector<Stage> parsePipeline(std::string_view line);

struct CommandLine {
  std::string name;  // the first word
  std::string rest;  // everything after the name, unchanged
};
CommandLine splitCommandLine(std::string_view text);

// The name as the look-up sees it: its first eight characters in upper case.
std::string commandKey(std::string_view name);

// The words of an argument text, split at the separators of arguments.
std::vector<std::string> splitArguments(std::string_view text);

// IF [NOT] EXIST name command, IF [NOT] text==text command, IF [NOT] ERRORLEVEL n command.
struct IfTest {
  enum Kind { exist, equal, errorLevel, syntaxError } kind = syntaxError;
  bool negated = false;
  std::string left;   // the name for exist, the left text for equal
  std::string right;  // the right text for equal
  int level = 0;      // for errorLevel
  std::string command;
};
IfTest parseIf(std::string_view rest);

// FOR %V IN (set) DO command (in a batch file the line says %%V, which expansion has made %V).
struct ForLoop {
  bool valid = false;
  char variable = 0;
  std::vector<std::string> set;
  std::string command;
};
ForLoop parseFor(std::string_view rest);
// The command with every %V replaced by the item.
std::string substituteFor(std::string_view command, char variable, std::string_view item);

// What ECHO does with the text after its name: the one separator right after ECHO goes, the
// rest stays as it is, leading blanks included; "ECHO." writes an empty line.
struct EchoAction {
  enum Kind { showState, turnOn, turnOff, print } kind = showState;
  std::string text;  // for print
};
EchoAction echoAction(std::string_view argument);

// Label lines of batch files.
// A label as GOTO and a label line compare it: the first word after the ":" (blanks before it
// skipped), its first eight letters, upper case.
std::string labelKey(std::string_view text);

// The label of a line when it is a label line (its first non-blank character is ":").
std::optional<std::string_view> labelOf(std::string_view line);

// A line that runs nothing: empty, only blanks and tabs (also after an "@"), or a label.
bool runsNothing(std::string_view line);

enum class Program { none, menu, setup };
// TALVERO or TALVEROS by the first eight letters, bare or with the extension EXE or COM.
Program matchProgram(std::string_view name);

// The file name a batch command looks for, "PROCESSI.BAT" for "Processing": the first eight
// letters of a bare name, or of a name with the extension BAT. nullopt for anything that is no
// plain DOS name (a path, a drive, a wildcard).
std::optional<std::string> batchFileName(std::string_view name);

// The file names a command's name stands for in one folder, in the order DOS tries them: NAME.COM,
// NAME.EXE, NAME.BAT for a bare name; the name itself when its extension is one of the three.
// Empty for anything that is no plain DOS name.
std::vector<std::string> programFileNames(std::string_view name);
// Whether a file of that name is a DOS program (.COM or .EXE) rather than a batch file.
bool isDosProgramFile(std::string_view fileName);

}  // namespace talvero::shell
