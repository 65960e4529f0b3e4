#pragma once
// The command interpreter: runs AUTOEXEC.BAT at start, shows the prompt and runs command lines
// until EXIT. A line goes one way through it: read (a batch file by position) -> expand (%0 to
// %9, %NAME%, %%) -> parse (pipes, redirections, command and arguments) -> run: the shell's own
// commands (one table), the programs TALVERO and TALVEROS, a DOS program or batch file (the
// current folder, then the PATH), a host command for /bin/sh, else "Bad command or file name".
//
// Batch files run as a stack: CALL runs a batch file to its end and goes on; a batch file started
// without CALL takes the place of the one that started it, so PROCESSI's last line MENU starts
// MENU.BAT afresh and nothing piles up however long the cycle runs. A program's end goes on with
// the next line whatever its exit status.
//
// COMMAND /C line (and %COMSPEC% /C) runs the line in a second command interpreter: a batch file
// it starts has a batch stack and ECHO state of their own, its output goes where the COMMAND
// line's goes, and the caller goes on with its next line when it ends.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/commands/command.h"

namespace talvero::shell {

// COMSPEC at start: where DOS keeps its command interpreter.
inline constexpr std::string_view kComspec = "C:\\COMMAND.COM";
// CALL within CALL goes this deep at most.
inline constexpr std::size_t kDeepestCall = 64;

class Interpreter final : private CommandShell {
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

  bool echoOn() const { return state_.echo; }
  const DosDrive& drive() const { return drive_; }

 private:
  // What commands see of the interpreter.
  void message(std::string_view text) override;
  void fail() override { status_ = 1; }
  void clearedScreen() override { blankPending_ = false; }
  void showCommand(std::string_view command) override;
  Flow runCommand(std::string_view text, CommandIo io) override;
  std::optional<std::filesystem::path> findProgramFile(std::string_view name) override;
  Flow callBatch(const std::filesystem::path& file, std::vector<std::string> parameters) override;
  Flow runSecondShell(std::string_view line, bool stays, CommandIo io) override;

  Flow runLine(std::string_view line);
  Flow runPipeline(const std::vector<Stage>& stages, std::string_view line);
  Flow runHost(std::string_view text, int input, int output);
  // A host command whose input or output is a pipe or file of the shell's.
  Flow runPipedHost(std::string_view text, CommandIo io);
  // What a command's name stands for, looked up once, in the order above.
  struct Lookup {
    enum class Kind { nothing, own, drive, program, batch, dosProgram, host, bad } kind = Kind::bad;
    CommandLine command;
    const CommandEntry* entry = nullptr;  // own
    std::string rest;                     // own: the text after the name
    std::filesystem::path file;           // program, batch, dosProgram
  };
  // How a DOS program of the drive is started: the drive, the current folder, the arguments.
  DosProgram dosProgram(const std::filesystem::path& file, std::string_view arguments) const;
  Lookup lookUp(std::string_view text);
  Flow run(const Lookup& lookup, std::string_view text, CommandIo io);
  Flow startBatch(const std::filesystem::path& file, std::vector<std::string> parameters);
  // A frame for the batch file, its text taken as the session holds batch files.
  BatchFrame newFrame(const std::filesystem::path& file, std::vector<std::string> parameters);
  // The held text of a batch file of the root the session holds, nullptr for any other.
  const std::optional<std::string>* heldRootBatch(const std::filesystem::path& file) const;
  // The empty line DOS shows before a prompt after a command's output.
  void writeBlankLine();
  // Runs batch lines until the stack is back to `depth` frames (or empty); exit on EXIT.
  Flow runFrames(std::size_t depth);
  bool askTerminateBatch();
  void writePromptLine(std::string_view line);
  // The prompt as PROMPT makes it (code page 437).
  std::string promptText();

  ShellHost& host_;
  DosDrive drive_;
  std::string line_;  // the line being run, for the session's host line rule
  std::filesystem::path programFolder_;
  Environment environment_;
  BatchStack batches_;
  TerminalOutput terminal_;
  TerminalInput keyboard_;
  // Where commands write and read when the line names nothing else: the terminal, or the input
  // and output of the COMMAND line a second interpreter runs for.
  Output* console_ = &terminal_;
  Input* keys_ = &keyboard_;
  std::size_t secondShells_ = 0;  // second interpreters running, one within the other
  bool utf8_;
  ShellState state_;
  bool echoBefore_ = true;  // ECHO before the outermost batch file started
  bool blankPending_ = false;
  int status_ = 0;
};

}  // namespace talvero::shell
