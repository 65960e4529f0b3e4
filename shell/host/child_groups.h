#pragma once
// The programs the shell starts: each runs in a process group of its own that holds the terminal
// while it runs, and the shell takes the terminal back at its end (where the shell cannot give the
// terminal, as in the background, a program stays in the shell's group). A program that stops
// (Ctrl+Z) stops the shell with it in an ordinary session; in a login session, which nobody could
// resume, it is let go on at once. A hang-up (the signal, or the terminal hanging up while a
// program runs) or SIGTERM ends the shell wherever it is, from the handler itself with
// async-signal-safe calls only: every group it started is hung up (what is left after half a
// second is killed), the terminal gets back its settings and a prompt's display modes, and the
// shell ends by the signal.
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string_view>
#include <vector>

#include "base/child_start.h"
#include "base/terminal_modes.h"

namespace talvero::shell {

// The Meta and Alt key modes as kKeepKeyModes kept them.
inline constexpr std::string_view kKeyModesBack = "\x1b[?1036r\x1b[?1039r";
// The display modes a prompt needs, written after every program: the terminal's reset, and the
// Meta and Alt key modes as they were.
inline constexpr std::string_view kPromptModes =
    JoinedSequence<kCancelSequence, kTextModesReset, kInputModesReset, kKeyModesBack,
                   kCursorShown>::value;
// Written once at the start: the terminal keeps its metaSendsEscape and altSendsEscape modes.
inline constexpr std::string_view kKeepKeyModes = "\x1b[?1036s\x1b[?1039s";

// How a program the shell waited for ended.
struct ChildEnd {
  bool started = false;  // false: no process could be made
  int status = 0;        // as waitpid gives it
};

class ChildGroups {
 public:
  enum class StopRule { stopWithIt, resumeAtOnce };

  // Takes over SIGHUP and SIGTERM (unless they were ignored when the shell started). inFd is the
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
