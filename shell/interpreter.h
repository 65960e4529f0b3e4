#pragma once
// The command interpreter: runs AUTOEXEC.BAT at start, shows the prompt "C>" and runs command
// lines until EXIT. Look-up order for a command name: the shell's own commands; the programs
// TALVERO and TALVEROS; NAME.BAT in the current folder; a host command for /bin/sh; else "Bad
// command or file name".
//
// Batch files run line by line, each line echoed as prompt plus line unless it begins with "@" or
// ECHO is off. A batch file started from a batch file takes its place: the first one does not go
// on, so PROCESSI's last line MENU starts MENU.BAT afresh and nothing piles up however long the
// cycle runs. A program's end goes on with the next line whatever its exit status.
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/command_line.h"
#include "shell/dos_folder.h"
#include "shell/shell_host.h"

namespace talvero::shell {

inline constexpr std::string_view kPrompt = "C>";
inline constexpr std::string_view kBadCommand = "Bad command or file name\n";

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

  bool echoOn() const { return echo_; }
  const DosDrive& drive() const { return drive_; }

 private:
  enum class Outcome { next, batch, interrupted, exit };
  struct Result {
    Outcome outcome = Outcome::next;
    std::filesystem::path batch;  // for Outcome::batch
  };

  Result execute(std::string_view line);
  Result runBuiltin(const BuiltinCall& call);
  void echo(const std::string& argument);
  // Runs a batch file and the batch files it chains to; false on EXIT.
  bool runBatch(std::filesystem::path path);
  bool askTerminateBatch();

  ShellHost& host_;
  DosDrive drive_;
  std::filesystem::path programFolder_;
  bool echo_ = true;
};

}  // namespace talvero::shell
