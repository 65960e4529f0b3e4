#pragma once
// Owning the controlling terminal for the length of a program: raw mode, and the way back on every
// way out. The normal way out restores in order; the signals that end or stop a program are only
// recorded by their handlers and acted on by the key loop; a crash restores from bytes prepared in
// advance and then lets the signal do what it would have done.
#include <string_view>

namespace talvero::tty {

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
    int terminate = 0;       // SIGTERM, SIGHUP, SIGINT or SIGQUIT
  };
  // The signals recorded since the last call.
  Pending take();
  // Readable when a signal has been recorded (wakes a wait).
  int wakeFd() const;

  // Stops the program as Ctrl+Z would have, with raw mode left already; returns when continued.
  // The one way every program here stops itself, also without a session (the shell).
  static void stopSelf();
  // Ends the program by the signal, as if no handler had been there. Async-signal-safe.
  [[noreturn]] static void endBySignal(int signal);
};

}  // namespace talvero::tty
