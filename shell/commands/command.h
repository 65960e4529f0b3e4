#pragma once
// What a command of the shell's own is, and all it may touch. A command is one entry (its name,
// help, switches and the function that runs it) in a file of its own (cmd_*.cpp), listed once in
// command_list.h. Its function gets a context: the arguments read from its text, where its output
// goes and its input comes from, the drive, the environment, the session's settings, the batch
// files running, the host's keyboard, screen and clock, and the interpreter only for its messages
// and for running further commands.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/drive/batch_file.h"
#include "shell/drive/dos_folder.h"
#include "shell/host/shell_host.h"
#include "shell/host/shell_io.h"
#include "shell/language/arguments.h"
#include "shell/language/command_line.h"
#include "shell/language/dos_messages.h"
#include "shell/language/environment.h"

namespace talvero::shell {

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

// What DOS keeps for the session and commands set or read.
struct ShellState {
  bool echo = true;
  bool breakOn = false;  // BREAK and VERIFY: kept, they change nothing here
  bool verify = false;
  bool inFor = false;    // a FOR runs its command
  int errorLevel = 0;    // the exit status of the last program or host command
};

// The running batch files: the last is the one running (CALL puts one on top).
struct BatchFrame {
  std::filesystem::path file;
  std::uint64_t position = 0;
  std::vector<std::string> parameters;  // %0 first
  // Where the session holds its batch files (a locked login session): the text it runs from,
  // none when it has none; without it the file is read as it runs.
  std::shared_ptr<const std::optional<std::string>> held;
};
// The frame's line at its position, and the position after a label, from the file or the text
// the frame holds.
BatchRead readFrameLine(const BatchFrame& frame);
std::optional<std::uint64_t> findFrameLabel(const BatchFrame& frame, std::string_view label);
class BatchStack {
 public:
  // The running batch file, nullptr at the prompt.
  BatchFrame* current() { return frames_.empty() ? nullptr : &frames_.back(); }
  void endCurrent() {
    if (!frames_.empty()) frames_.pop_back();
  }
  std::vector<BatchFrame>& frames() { return frames_; }

 private:
  std::vector<BatchFrame> frames_;
};

// The interpreter as a command sees it.
class CommandShell {
 public:
  virtual ~CommandShell() = default;
  // A message of the shell for the terminal (code page 437, DOS line ends), whatever the output.
  virtual void message(std::string_view text) = 0;
  // The command failed: its status is 1.
  virtual void fail() = 0;
  // CLS cleared the terminal: no empty line before the next prompt.
  virtual void clearedScreen() = 0;
  // Shows a command about to run as ECHO ON shows a batch line: an empty line, the prompt and
  // the command (each command a FOR runs).
  virtual void showCommand(std::string_view command) = 0;
  // Runs one command (no pipes), as IF and FOR do.
  virtual Flow runCommand(std::string_view text, CommandIo io) = 0;
  // The DOS program or batch file a name stands for, found as DOS finds them: NAME.COM, NAME.EXE,
  // NAME.BAT in the current folder (or the folder of a DOS path), then in each folder of the PATH.
  virtual std::optional<std::filesystem::path> findProgramFile(std::string_view name) = 0;
  // Runs the batch file to its end (CALL).
  virtual Flow callBatch(const std::filesystem::path& file, std::vector<std::string> parameters) = 0;
  // Runs the line in a second command interpreter on `io` (COMMAND): its batch files and ECHO are
  // its own; `stays`: it then reads lines from `io.in` until EXIT.
  virtual Flow runSecondShell(std::string_view line, bool stays, CommandIo io) = 0;
};

struct CommandContext {
  std::string_view name;       // as typed
  std::string_view rest;       // everything after the name, unchanged
  Arguments arguments;         // read from `rest` for a command that takes words, else empty
  CommandIo io;
  DosDrive& drive;
  Environment& environment;
  ShellState& state;
  BatchStack& batches;
  CommandHost& host;
  CommandShell& shell;

  // The message, and the command failed.
  void refuse(std::string_view text) const {
    shell.message(text);
    shell.fail();
  }
  // Sets or removes a variable; when it does not fit, says "Out of environment space" and fails.
  void setVariable(std::string_view variable, std::string_view value) const {
    if (!environment.set(variable, value)) refuse(dos_message::kEnvironmentFull);
  }
};

using CommandFunction = Flow (*)(CommandContext&);

// How a command takes the text after its name.
enum class Reading {
  text,   // as typed (ECHO, SET, IF...)
  words,  // through readArguments: a switch it does not know is refused before it runs
};

struct CommandEntry {
  std::string_view name{};
  std::string_view aliases{};  // its other names, blank-separated ("CHDIR")
  // /?'s screen, CR LF line ends; its first line is HELP's summary. Aliases share it.
  std::string_view help{};
  CommandFunction run = nullptr;
  Reading reading = Reading::text;
  std::string_view switches{};  // words: the letters of the switches it knows
  std::size_t fewest = 0;       // words: fewer are answered "Required parameter missing"
  std::size_t most = SIZE_MAX;  // words: more are answered "Too many parameters"
};

}  // namespace talvero::shell
