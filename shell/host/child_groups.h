#pragma once
// The programs the shell starts: each runs in a process group of its own that holds the terminal
// while it runs, and the shell takes the terminal back at its end (where the shell cannot give the
// terminal, as in the background, a program stays in the shell's group). A program that stops
// (Ctrl+Z) stops the shell with it in an ordinary session; in a login session, which nobody could
// resume, it is let go on at once. A hang-up (the signal, or the terminal hanging up while a
// program runs) or SIGTERM ends the shell wherever it is, from the handler itself with
// async-signal-safe calls only: every group it started is hung up (what is left after half a
// second is killed), the terminal gets back its settings and a prompt's display modes, and the
// shell ends by the signal. Every other signal that would end the shell does the same (a crash
// too, then ending as the crash would have), and a write to a closed pipe or beyond the file-size
// limit fails as a write the shell checks instead of ending it.
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string_view>
#include <vector>

#include "base/child_start.h"
#include "base/terminal_modes.h"

namespace talvero::shell {

// The Meta and Alt key modes as kKeepKeyModes kept them, and kept again: some terminals (VTE)
// keep a saved value for one restore only.
inline constexpr std::string_view kKeyModesBack = JoinedSequence<kMetaKeyModesRestore, kMetaKeyModesSave>::value;
// The display modes a prompt needs, written after every program: the terminal's reset, and the
// Meta and Alt key modes as they were.
inline constexpr std::string_view kPromptModes =
    JoinedSequence<kCancelSequence, kTextModesReset, kInputModesReset, kKeyModesBack,
                   kCursorShown>::value;
// Before those, after a program that a signal ended (it could put nothing back itself): the
// terminal's own 16 colours, and the user's cursor shape where the terminal's entry can choose
// one (tty::ownCursorShape); on the Linux console its palette and its bell.
inline constexpr std::string_view kKilledProgramColours =
    JoinedSequence<kCancelSequence, kPaletteReset>::value;
inline constexpr std::string_view kKilledProgramModesLinux =
    JoinedSequence<kCancelSequence, kLinuxConsolePaletteReset, kLinuxConsoleBellReset>::value;
// Written once at the start: the terminal keeps its metaSendsEscape and altSendsEscape modes.
inline constexpr std::string_view kKeepKeyModes = kMetaKeyModesSave;

// How a program the shell waited for ended.
struct ChildEnd {
  bool started = false;  // false: no process could be made
  int status = 0;        // as waitpid gives it
};

class ChildGroups {
 public:
  enum class StopRule { stopWithIt, resumeAtOnce };

  // Takes over the signals that end a program (those ignored when the shell started stay
  // ignored) and ignores SIGPIPE and SIGXFSZ, which its programs get back as they were. inFd is the
  // terminal the groups are given, when it is one; outFd gets the prompt's modes when it is a
  // terminal that understands them. Only one exists at a time.
  ChildGroups(int inFd, int outFd, StopRule rule);
  ~ChildGroups();
  ChildGroups(const ChildGroups&) = delete;
  ChildGroups& operator=(const ChildGroups&) = delete;

  // What a termination signal puts back on the terminal (the shell's own settings).
  void setPromptSettings(const termios& settings);
  // Whether outFd gets the prompt's display modes.
  bool writesModes() const;
  // What goes before the prompt's modes after a program a signal ended (kKilledProgramColours and
  // the cursor shape or, on the Linux console, kKilledProgramModesLinux); nothing where outFd gets
  // no modes.
  std::string_view killedProgramModes() const;
  // Whether the terminal has hung up.
  bool terminalGone() const;

  // Runs argv in `folder` in a group of its own and waits for its end. Under stopWithIt, onStop
  // runs when it stopped (it is to stop the shell; the program goes on when onStop returns). The
  // program gets the shell's standard descriptors but those `descriptors` replace.
  ChildEnd run(const char* file, char* const argv[], const char* folder,
               const std::function<void()>& onStop,
               const std::vector<ChildStart::Descriptor>& descriptors = {});

  // Hangs up every group started that still holds a process (a program's leftovers started in
  // the background); what is left after half a second is killed.
  void hangUpAll();
};

}  // namespace talvero::shell
