#pragma once
// The real host: the terminal on standard input and output, processes by fork and exec.
//
// The shell reads its own lines in the terminal's ordinary line mode; each program it starts
// takes the terminal over as it likes in a process group of its own (shell/child_groups.h), and
// the terminal's settings (and whether reading it waits) and a prompt's display modes are put back
// when it ends. Ctrl+C while a child runs stops the child, not the shell. In a login session
// Ctrl+Z never stops the shell, and the session's end ends every process the session started.
// A shell started inside a locked login session runs no host commands, and where the session
// refuses the setup program, neither does it.
#include <termios.h>

#include "shell/host/child_groups.h"
#include "shell/host/line_editor.h"
#include "shell/host/session_rules.h"
#include "shell/host/shell_host.h"

namespace talvero::shell {

class PosixHost : public ShellHost {
 public:
  enum class Session { ordinary, login };
  using Limits = HostLimits;

  explicit PosixHost(Session session = Session::ordinary, Limits limits = Limits());
  ~PosixHost() override;
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;

  void write(std::string_view text) override;
  TypedLine readLine() override;
  bool waitForKey() override;
  void clearScreen() override;
  void beep() override { write("\a"); }
  bool takeInterrupt() override;
  bool runProgram(const std::filesystem::path& program,
                  const std::filesystem::path& folder) override;
  bool runHostCommand(const std::string& line, const std::filesystem::path& folder) override;
  std::string searchPath() override;
  KeyPress readKey() override;
  KeyPress readKeyWithin(std::int64_t ms) override;
  bool runHostCommandPiped(const std::string& line, const std::filesystem::path& folder, int input,
                           int output) override;
  bool runDosProgram(const DosProgram& program) override;
  int exitStatus() override { return lastStatus_; }
  const HostLimits& limits() const override { return limits_; }
  bool terminalUtf8() override;
  std::int64_t clockMs() override;
  void setClockMs(std::int64_t ms) override;
  EditorEnd runEditor(const std::filesystem::path& file,
                      const std::filesystem::path& folder) override;

 private:
  // A line typed at the terminal, key by key, edited as DOS edits it.
  TypedLine readEditedLine();
  // Starts argv in `folder` and waits; false when Ctrl+C stopped it. `noteFd`: where the program
  // tells what puts the terminal's own state back (-1: nowhere).
  bool runChild(const char* file, char* const argv[], const std::filesystem::path& folder,
                const std::vector<ChildStart::Descriptor>& descriptors = {}, int noteFd = -1);

  bool terminal_ = false;  // standard input is a terminal
  termios saved_{};        // its settings when the shell started
  Session session_;
  Limits limits_;
  ChildGroups groups_;
  LineEditor editor_;      // the prompt's line, its template and the lines before
  std::string openLine_;   // what was written after the last line end (the prompt)
  int lastStatus_ = 0;     // of the last child: its exit status, or 128 + the signal that ended it
};

}  // namespace talvero::shell
