#pragma once
// What the interpreter needs from the host: the terminal for its own lines, and starting
// processes. The real host is PosixHost; tests give their own.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace talvero::shell {

// How a line typed at the prompt (or an answer) came in.
struct TypedLine {
  enum Kind { line, interrupted, endOfInput } kind = line;
  std::string text;  // without its line end
};

class ShellHost {
 public:
  virtual ~ShellHost() = default;

  // Text for the terminal, as it is ("\n" ends a line).
  virtual void write(std::string_view text) = 0;
  // Reads one line in the terminal's ordinary line mode.
  virtual TypedLine readLine() = 0;
  // Waits for one key (PAUSE); false when Ctrl+C was pressed instead.
  virtual bool waitForKey() = 0;
  virtual void clearScreen() = 0;
  // True once for a Ctrl+C pressed while the shell itself was busy (running its own commands
  // between two batch lines), so that even a batch file that only calls itself can be stopped.
  // A Ctrl+Z pressed meanwhile suspends the shell here.
  virtual bool takeInterrupt() = 0;

  // Runs the program without arguments, in `folder`, on the terminal, and waits for its end. The
  // terminal's settings are put back afterwards. False when Ctrl+C stopped it.
  virtual bool runProgram(const std::filesystem::path& program,
                          const std::filesystem::path& folder) = 0;
  // Runs the line with /bin/sh -c in `folder` and waits for its end; false when Ctrl+C stopped it.
  virtual bool runHostCommand(const std::string& line, const std::filesystem::path& folder) = 0;

  // The search path for host commands (the PATH of the environment).
  virtual std::string searchPath() = 0;
};

}  // namespace talvero::shell
