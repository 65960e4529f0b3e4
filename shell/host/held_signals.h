#pragma once
// The signals of a login session before the shell's own handlers are in place: no key ends or
// stops the session, and a hang-up or SIGTERM is held until it is asked for between two steps of
// making the drive, so that nothing is left half-made.
#include <signal.h>

namespace talvero::shell {

class HeldSignals {
 public:
  // Ignores Ctrl+Z (nobody could resume a login session that stopped) and holds SIGHUP, SIGTERM,
  // SIGINT and SIGQUIT.
  HeldSignals();
  ~HeldSignals() { release(); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  // A hang-up or SIGTERM is waiting: the session is to end.
  bool endRequested() const;
  // The signal mask as it was; a held signal is delivered now.
  void release();

 private:
  sigset_t before_{};
  bool held_ = false;
};

}  // namespace talvero::shell
