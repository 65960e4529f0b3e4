/*
 * Blocks the ending signals until release, so that they stay pending and can be polled for without
 * a handler.
 */
#include "shell/host/held_signals.h"

#include <initializer_list>

namespace talvero::shell {

HeldSignals::HeldSignals() {
  ::signal(SIGTSTP, SIG_IGN);
  sigset_t held;
  sigemptyset(&held);
  for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&held, s);
  held_ = ::sigprocmask(SIG_BLOCK, &held, &before_) == 0;
}

bool HeldSignals::endRequested() const {
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  return sigismember(&pending, SIGHUP) == 1 || sigismember(&pending, SIGTERM) == 1;
}

void HeldSignals::release() {
  // The destructor comes here too, and must not restore the mask again.
  if (!held_) return;
  held_ = false;
  ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace talvero::shell
