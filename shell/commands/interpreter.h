#pragma once
// The command interpreter: runs AUTOEXEC.BAT at start, shows the prompt and runs command lines
// until EXIT. A line goes one way through it: read (a batch file by position) -> expand (%0 to
// %9, %NAME%, %%) -> parse (pipes, redirections, command and arguments) -> run: the shell's own
// commands (one table), the programs TALVERO and TALVEROS, a batch file (the current folder, then
// the PATH), a host command for /bin/sh, else "Bad command or file name".
//
// Batch files run as a stack: CALL runs a batch file to its end and goes on; a batch file started
// without CALL takes the place of the one that started it, so PROCESSI's last line MENU starts
// MENU.BAT afresh and nothing piles up however long the cycle runs. A program's end goes on with
// the next line whatever its exit status.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/drive/dos_folder.h"
#include "shell/host/shell_host.h"
#include "shell/host/shell_io.h"
#include "shell/language/command_line.h"
#include "shell/language/environment.h"

namespace talvero::shell {

struct CommandEntry;

inline constexpr std::string_view kBadCommand = "Bad command or file name\r\n";
// COMSPEC at start: where DOS keeps its command interpreter.
inline constexpr std::string_view kComspec = "C:\\COMMAND.COM";
// CALL within CALL goes this deep at most.
inline constexpr std::size_t kDeepestCall = 64;

// How a command ends, for the line, the FOR loop and the batch file it runs in.
enum class Flow {
  next,         // go on
  exit,         // EXIT: the shell ends
  interrupted,  // Ctrl+C stopped what ran: ask whether to end the batch job
  chained,      // a batch file took the current one's place
  jumped,       // GOTO moved the batch file's position (or ended it)
};

struct CommandIo {
  Output& out;
  Input& in;
};

class Interpreter {
 public:
  // `root` is drive C:'s root and the first current folder; the programs are looked for as
  // "talvero" and "talveros" in `programFolder`.
  Interpreter(ShellHost& host, const std::filesystem::path& root,
              std::filesystem::path programFolder);

  // Runs AUTOEXEC.BAT from the root when there is one; false when it gave EXIT.
  bool boot();
  // Runs one line as typed at the prompt; false when it gave EXIT.
  bool runTypedLine(std::string_view line);
  // Prompt and command lines until EXIT or the end of the input.
  void interact();
  // The status of the last command: 0, the exit status of a program or host command, 1 after
  // "Bad command or file name" or a command that failed.
  int status() const { return status_; }

  bool echoOn() const { return echo_; }
  const DosDrive& drive() const { return drive_; }

  // What the shell's own commands work with.
  ShellHost& host() { return host_; }
  DosDrive& drive() { return drive_; }
  Environment& environment() { return environment_; }
  // Sets or removes a variable; when it does not fit, says "Out of environment space" and fails.
  void setVariable(std::string_view name, std::string_view value);
  void setEcho(bool on) { echo_ = on; }
  int errorLevel() const { return errorLevel_; }
  void fail() { status_ = 1; }
  bool utf8() const { return utf8_; }
  // A message of the shell for the terminal (DOS line ends).
  void message(std::string_view text);
  // The prompt as PROMPT makes it (code page 437).
  std::string promptText();
  // Runs one command (no pipes: those are taken out already), as IF and FOR do.
  Flow runCommand(std::string_view text, CommandIo io);
  // Runs the batch file to its end (CALL).
  Flow callBatch(const std::filesystem::path& file, std::vector<std::string> parameters);
  // The batch file a name stands for: NAME.BAT in the current folder, a DOS path to one, or one
  // in a folder of the PATH.
  std::optional<std::filesystem::path> findBatch(std::string_view name);
  // The running batch file, nullptr at the prompt.
  struct BatchFrame {
    std::filesystem::path file;
    std::uint64_t position = 0;
    std::vector<std::string> parameters;  // %0 first
    // Where the session holds its batch files (a locked login session): the text it runs from,
    // none when it has none; without it the file is read as it runs.
    std::shared_ptr<const std::optional<std::string>> held;
  };
  BatchFrame* batch() { return frames_.empty() ? nullptr : &frames_.back(); }
  // The position after the label in the running batch file (nullopt: not there).
  std::optional<std::uint64_t> findLabelInBatch(std::string_view label);
  // Ends the running batch file.
  void endBatch() {
    if (!frames_.empty()) frames_.pop_back();
  }
  bool inFor() const { return inFor_; }
  void setInFor(bool on) { inFor_ = on; }
  void clearedScreen() { blankPending_ = false; }
  // BREAK and VERIFY: settings DOS keeps that change nothing here.
  bool& breakSetting() { return break_; }
  bool& verifySetting() { return verify_; }

 private:
  Flow runLine(std::string_view line);
  Flow runPipeline(const std::vector<Stage>& stages, std::string_view line);
  Flow runHost(std::string_view text, int input, int output);
  // A host command whose input or output is a pipe or file of the shell's.
  Flow runPipedHost(std::string_view text, CommandIo io);
  // What a command's name stands for, looked up once, in the order above.
  struct Lookup {
    enum class Kind { nothing, own, thisShell, drive, program, batch, host, bad } kind = Kind::bad;
    CommandLine command;
    const CommandEntry* entry = nullptr;  // own
    std::string rest;                     // own: the text after the name; thisShell: the line
    std::filesystem::path file;           // program, batch
  };
  Lookup lookUp(std::string_view text);
  Flow run(const Lookup& lookup, std::string_view text, CommandIo io);
  Flow startBatch(const std::filesystem::path& file, std::vector<std::string> parameters);
  // A frame for the batch file, its text taken as the session holds batch files.
  BatchFrame newFrame(const std::filesystem::path& file, std::vector<std::string> parameters);
  // The held text of a batch file of the root the session holds, nullptr for any other.
  const std::optional<std::string>* heldRootBatch(const std::filesystem::path& file) const;
  // Runs batch lines until the stack is back to `depth` frames (or empty); exit on EXIT.
  Flow runFrames(std::size_t depth);
  bool askTerminateBatch();
  void writePromptLine(std::string_view line);

  ShellHost& host_;
  DosDrive drive_;
  std::string line_;  // the line being run, for the session's host line rule
  std::filesystem::path programFolder_;
  Environment environment_;
  std::vector<BatchFrame> frames_;
  TerminalOutput terminal_;
  TerminalInput keyboard_;
  bool utf8_;
  bool echo_ = true;
  bool echoBefore_ = true;  // ECHO before the outermost batch file started
  bool blankPending_ = false;
  bool inFor_ = false;
  bool break_ = false;
  bool verify_ = false;
  int status_ = 0;
  int errorLevel_ = 0;
};

}  // namespace talvero::shell
