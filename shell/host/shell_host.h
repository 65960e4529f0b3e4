#pragma once
// What the interpreter needs from the host: the terminal for its own lines, starting processes,
// and the clock. The real host is PosixHost; tests give their own.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/host/dos_program.h"
#include "shell/host/session_rules.h"

namespace talvero::shell {

// The file names of the menu and setup programs, beside the shell's own executable.
inline constexpr std::string_view kMenuProgramName = "talvero";
inline constexpr std::string_view kSetupProgramName = "talveros";

// How a line typed at the prompt (or an answer) came in.
struct TypedLine {
  enum Kind { line, interrupted, endOfInput } kind = line;
  // Without its line end, in code page 437: the line editor's own text, or the host's bytes
  // converted once as they came in, so that a typed line is never converted back and forth.
  std::string text;
};

// One key read without waiting for Enter.
struct KeyPress {
  enum Kind { key, interrupted, endOfInput, timedOut } kind = key;
  char c = 0;
};

// What the shell's own commands may use of the host: the keyboard past their input (PAUSE,
// MORE), the screen, Ctrl+C, and the clock.
class CommandHost {
 public:
  virtual ~CommandHost() = default;

  // Waits for one key (PAUSE); false when Ctrl+C was pressed instead.
  virtual bool waitForKey() = 0;
  virtual void clearScreen() = 0;
  // The terminal's bell (CHOICE's answer to a key it does not take).
  virtual void beep() {}
  // True once for a Ctrl+C pressed while the shell itself was busy (running its own commands
  // between two batch lines), so that even a batch file that only calls itself can be stopped.
  // A Ctrl+Z pressed meanwhile suspends the shell here.
  virtual bool takeInterrupt() = 0;

  // The system clock as the programs see it (local civil time in milliseconds since 1970), and
  // setting it, which changes the same clock offset the menu program's F1 and F2 set.
  virtual std::int64_t clockMs() = 0;
  virtual void setClockMs(std::int64_t ms) = 0;
  // Opens the host's editor (host_lookup.h) on `file` (none when empty) in `folder`, on the
  // terminal, and waits for it to end.
  enum class EditorEnd { closed, interrupted, noEditor, refused };
  virtual EditorEnd runEditor(const std::filesystem::path& file,
                              const std::filesystem::path& folder) = 0;
};

class ShellHost : public CommandHost {
 public:
  // Text for the terminal, as it is ("\n" ends a line).
  virtual void write(std::string_view text) = 0;
  // Reads one line in the terminal's ordinary line mode.
  virtual TypedLine readLine() = 0;
  // Reads one key (an answer such as Y or N), not echoed.
  virtual KeyPress readKey() = 0;
  // The same, waiting `ms` milliseconds at most (timedOut when no key came).
  virtual KeyPress readKeyWithin(std::int64_t ms) {
    (void)ms;
    return readKey();
  }

  // Runs the program without arguments, in `folder`, on the terminal, and waits for its end. The
  // terminal's settings are put back afterwards. False when Ctrl+C stopped it.
  virtual bool runProgram(const std::filesystem::path& program,
                          const std::filesystem::path& folder) = 0;
  // Runs the line with /bin/sh -c in `folder` and waits for its end; false when Ctrl+C stopped it.
  virtual bool runHostCommand(const std::string& line, const std::filesystem::path& folder) = 0;
  // The same with its standard input from the descriptor `input` and its standard output into
  // `output` (each the terminal where it is -1), for a host command in a pipeline of the shell's
  // own commands.
  virtual bool runHostCommandPiped(const std::string& line, const std::filesystem::path& folder,
                                   int input, int output) = 0;
  // Runs a DOS program of the drive in DOSBox, on the display it has, and waits for its end; the
  // program's own exit code is then the exit status. Where no DOS program can run (DOSBox or a
  // display is missing, or the session allows none) one line says why and the status is 1. False
  // when Ctrl+C stopped it.
  virtual bool runDosProgram(const DosProgram& program) = 0;
  // The exit status of the last program or host command (128 + n after signal n).
  virtual int exitStatus() = 0;

  // What the session lets run (everything, but for a login session's limits).
  virtual const HostLimits& limits() const {
    static const HostLimits everything;
    return everything;
  }

  // The search path for host commands (the PATH of the environment).
  virtual std::string searchPath() = 0;
  // Whether the terminal's characters are UTF-8 (else the shell shows ASCII look-alikes).
  virtual bool terminalUtf8() = 0;
};

}  // namespace talvero::shell
