/*
 * Takes over the terminal for one session and gives it back on the ways out. The constructor saves
 * the settings, opens the wake pipe, installs the handlers and enters raw mode; the destructor
 * undoes this. A recorded signal sets a flag and writes a byte to the pipe, which wakes a wait on
 * wakeFd(), after which take() hands the flags over. Crashes, std::terminate and exit() go through
 * emergencyRestore instead, which uses bytes prepared by setEmergencyBytes.
 */
#include "console/tty/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "base/atomic_file.h"
#include "base/unique_fd.h"
#include "console/tty/host_write.h"

namespace talvero::tty {
namespace {

// Signal handlers reach only static storage, so the session's state lives here.
struct SessionState {
  int inFd = -1;
  int outFd = -1;
  termios saved{};
  // Set while the terminal is in raw mode. Whoever restores the terminal clears it first, so the
  // restoring is done once.
  volatile sig_atomic_t raw = 0;
  // Handlers write to wake[1]; the program waits on wake[0].
  UniqueFd wake[2];
  // Two buffers for the emergency bytes; the handler reads the one `current` names.
  std::array<std::array<char, 2048>, 2> emergency{};
  std::array<std::size_t, 2> emergencyLength{};
  volatile sig_atomic_t current = 0;
  SignalRecord signals;
};
SessionState g;
bool gActive = false;
bool gAtExitRegistered = false;
std::terminate_handler gPreviousTerminate = nullptr;

constexpr int kRecorded[] = {SIGWINCH, SIGCONT, SIGTSTP, SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// The other signals whose default ends a program: recorded as a request to end, unless ignored
// when the session began (whoever started the program meant it to go on).
constexpr int kEnding[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT};
constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU};
// A write to a closed pipe or beyond the file-size limit fails instead: every write is checked.
constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};
// Indexed by signal number, which on Linux goes up to 64. gTaken tells which entries of gOld hold
// an action to put back.
struct sigaction gOld[65];
bool gTaken[65] = {};
// The fatal handlers run on this stack, so that they still work when the crash is an overflow of
// the normal one.
std::array<char, 1 << 16> gAltStack alignas(16);

// Async-signal-safe: only write and tcsetattr.
void emergencyRestore() {
  if (!g.raw) return;
  // Cleared before the writing, so that a crash in here, which enters onFatal again, finds nothing
  // left to restore.
  g.raw = 0;
  const int i = g.current;
  writeAll(g.outFd, std::string_view(g.emergency[i].data(), g.emergencyLength[i]));
  ::tcsetattr(g.inFd, TCSANOW, &g.saved);
}

void onRecorded(int sig) {
  // The handler can interrupt code that is about to look at errno, and the write below may change
  // it.
  const int savedErrno = errno;
  switch (sig) {
    case SIGWINCH: g.signals.resized = 1; break;
    case SIGCONT: g.signals.continued = 1; break;
    case SIGTSTP: g.signals.suspend = 1; break;
    default:
      if (g.signals.terminate) {
        // A second request while the first still waits for the key loop: the program is not
        // waiting for keys, so end it here.
        emergencyRestore();
        ::signal(sig, SIG_DFL);
        ::raise(sig);
      }
      g.signals.terminate = sig;
      break;
  }
  // The pipe does not block. If it is full the write fails, which does no harm: unread bytes
  // already keep the other end readable.
  if (g.wake[1]) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g.wake[1].get(), &byte, 1);
  }
  errno = savedErrno;
}

void onFatal(int sig) {
  emergencyRestore();
  removeUnfinishedTemporaries();
  ::sigaction(sig, &gOld[sig], nullptr);
  ::raise(sig);
}

// Restores first, so that what the previous handler prints appears on a normal screen. The SIGABRT
// from abort then reaches onFatal, which finds raw cleared and writes nothing twice.
void onTerminate() {
  emergencyRestore();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

// exit() does not destroy local objects, so a session still open at that point is restored here
// rather than by its destructor.
void atExit() {
  if (!g.raw) return;
  emergencyRestore();
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  gTaken[sig] = ::sigaction(sig, &sa, &gOld[sig]) == 0;
}

void installUnlessIgnored(int sig, void (*handler)(int), int flags) {
  struct sigaction now {};
  if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) return;
  install(sig, handler, flags);
}

void putBack(int sig) {
  if (gTaken[sig]) ::sigaction(sig, &gOld[sig], nullptr);
  gTaken[sig] = false;
}

}  // namespace

// The steps that can throw come before the handlers and raw mode, so a failed constructor leaves
// the terminal's settings untouched.
TerminalSession::TerminalSession(int inFd, int outFd) {
  if (gActive) throw std::logic_error("the terminal is already taken over");
  termios saved{};
  if (::tcgetattr(inFd, &saved) != 0) {
    throw std::runtime_error(std::string("cannot read the terminal settings: ") + std::strerror(errno));
  }
  if (!openPipe(g.wake, O_NONBLOCK | O_CLOEXEC)) {
    throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
  }
  gActive = true;
  g.inFd = inFd;
  g.outFd = outFd;
  g.saved = saved;
  g.signals.resized = 0;
  g.signals.continued = 0;
  g.signals.suspend = 0;
  g.signals.terminate = 0;
  // Bytes prepared for an earlier session must not be written by this one.
  g.emergencyLength = {0, 0};

  stack_t alt{};
  alt.ss_sp = gAltStack.data();
  alt.ss_size = gAltStack.size();
  ::sigaltstack(&alt, nullptr);
  for (int sig : kRecorded) install(sig, onRecorded, SA_RESTART);
  for (int sig : kEnding) installUnlessIgnored(sig, onRecorded, SA_RESTART);
  // SA_NODEFER leaves the signal unblocked inside onFatal, so its raise takes effect at once.
  for (int sig : kFatal) install(sig, onFatal, SA_ONSTACK | SA_NODEFER);
  for (int sig : kIgnored) install(sig, SIG_IGN, 0);
  gPreviousTerminate = std::set_terminate(onTerminate);
  // A function given to atexit cannot be withdrawn, so it is registered once for the process and
  // checks raw itself.
  if (!gAtExitRegistered) {
    std::atexit(atExit);
    gAtExitRegistered = true;
  }
  // Comes last, so that the handlers that restore the terminal are in place before there is
  // something to restore.
  enterRaw();
}

// The handlers go before the pipe is closed, because onRecorded writes to it. Clearing gActive at
// the end allows a new session.
TerminalSession::~TerminalSession() {
  leaveRaw();
  for (int sig : kRecorded) putBack(sig);
  for (int sig : kEnding) putBack(sig);
  for (int sig : kFatal) putBack(sig);
  for (int sig : kIgnored) putBack(sig);
  std::set_terminate(gPreviousTerminate);
  g.wake[0].reset();
  g.wake[1].reset();
  gActive = false;
}

// Starts from the saved settings, not the current ones, so it can be called again after leaveRaw
// with the same result.
void TerminalSession::enterRaw() {
  termios t = g.saved;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_lflag |= ISIG;  // for the suspend character alone
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  // ISIG stays on for Ctrl+Z, so the interrupt and quit characters are disabled one by one to
  // arrive as plain bytes.
  t.c_cc[VINTR] = _POSIX_VDISABLE;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  // With both at 0 a read returns at once, with 0 bytes when no key is waiting; a result of 0 is
  // therefore not the end of input.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(g.inFd, TCSANOW, &t);
  g.raw = 1;
}

// TCSADRAIN lets output already written leave under the raw settings before the old ones return.
void TerminalSession::leaveRaw() {
  if (!g.raw) return;
  g.raw = 0;
  ::tcsetattr(g.inFd, TCSADRAIN, &g.saved);
}

void TerminalSession::setEmergencyBytes(std::string_view bytes) {
  // Fills the buffer not in use and switches to it last, so a handler that interrupts this finds
  // the old bytes or the new ones, not a mixture. Bytes beyond 2048 are cut off.
  const int next = 1 - g.current;
  const std::size_t n = std::min(bytes.size(), g.emergency[next].size());
  std::copy_n(bytes.data(), n, g.emergency[next].data());
  g.emergencyLength[next] = n;
  g.current = next;
}

// The three flags are cleared as they are read, but terminate stays set: later calls report it
// again, and a second such signal makes onRecorded end the program.
TerminalSession::Pending TerminalSession::take() {
  Pending p;
  if (g.signals.resized) g.signals.resized = 0, p.resized = true;
  if (g.signals.continued) g.signals.continued = 0, p.continued = true;
  if (g.signals.suspend) g.signals.suspend = 0, p.suspend = true;
  p.terminate = g.signals.terminate;
  return p;
}

SignalRecord& TerminalSession::record() { return g.signals; }

namespace {
extern "C" void onKeySignal(int sig) {
  if (sig == SIGTSTP)
    g.signals.suspend = 1;
  else
    g.signals.interrupt = 1;
}
}  // namespace

void TerminalSession::recordKeySignals(bool suspend) {
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP}) {
    if (sig == SIGTSTP && !suspend) continue;
    install(sig, onKeySignal, 0);  // no SA_RESTART: a read at the prompt ends with EINTR
  }
}

int TerminalSession::wakeFd() const { return g.wake[0].get(); }

void TerminalSession::drainWake() {
  char buffer[64];
  // A short read means the pipe is empty: 130 bytes take reads of 64, 64 and 2. After an exact
  // multiple of 64 the next read fails instead of blocking.
  while (::read(g.wake[0].get(), buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer)) {
  }
}

// The default action is needed for the raise to stop the process, and a blocked SIGTSTP would
// merely stay pending. The raise returns once the process is continued, and then the former
// handler goes back.
void TerminalSession::stopSelf() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
}

// _exit is reached if the raise did not end the process; the status follows the shells' custom,
// 143 for SIGTERM (15).
void TerminalSession::endBySignal(int signal) {
  removeUnfinishedTemporaries();  // a file being replaced stays as it was, with nothing beside it
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace talvero::tty
