#pragma once
// Owning the controlling terminal for the length of a program: raw mode, and the way back on every
// way out. The normal way out restores in order; the signals that end or stop a program (every
// one whose default would end it) are only recorded by their handlers and acted on by the key
// loop; a crash restores from bytes prepared in advance and then lets the signal do what it would
// have done; SIGPIPE and SIGXFSZ are ignored, so that the write they stand for fails and is told.
#include <signal.h>

#include <string_view>

namespace talvero::tty {

// What the signal handlers record, one record for the process: the session's handlers below, and
// those of a program that reads its own lines without a session (the shell), write it.
struct SignalRecord {
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;  // the program ran on after being stopped
  volatile sig_atomic_t suspend = 0;    // Ctrl+Z
  volatile sig_atomic_t terminate = 0;  // the session: a signal that ends the program
  volatile sig_atomic_t interrupt = 0;  // without a session: Ctrl+C or Ctrl+Backslash
};

class TerminalSession {
 public:
  // Takes over the terminal on inFd/outFd; only one session exists at a time.
  TerminalSession(int inFd, int outFd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Raw mode: no echo, no line editing, Ctrl+C and Ctrl+\ arrive as bytes (3 and 28); Ctrl+Z
  // still stops the program. leaveRaw puts back the settings found at the start.
  void enterRaw();
  void leaveRaw();

  // What a crash writes before the settings are put back (kept ready for a signal handler).
  void setEmergencyBytes(std::string_view bytes);

  struct Pending {
    bool resized = false;
    bool continued = false;  // the program ran on after being stopped
    bool suspend = false;    // Ctrl+Z
    int terminate = 0;       // a signal that ends the program (SIGTERM, SIGHUP, SIGUSR1, ...)
  };
  // The signals recorded since the last call (the record alone: no system call).
  Pending take();
  // Readable when a signal has been recorded (wakes a wait); drainWake empties it once poll()
  // has found it readable.
  int wakeFd() const;
  void drainWake();

  // The process's record of signals.
  static SignalRecord& record();
  // For a program that reads its own lines without a session: Ctrl+C and Ctrl+\ record an
  // interrupt and Ctrl+Z (when `suspend`) a suspend; a read they break ends with EINTR.
  static void recordKeySignals(bool suspend);

  // Stops the program as Ctrl+Z would have, with raw mode left already; returns when continued.
  // The one way every program here stops itself, also without a session (the shell).
  static void stopSelf();
  // Ends the program by the signal, as if no handler had been there, once the temporary files of
  // replaces under way are removed. Async-signal-safe.
  [[noreturn]] static void endBySignal(int signal);
};

}  // namespace talvero::tty
