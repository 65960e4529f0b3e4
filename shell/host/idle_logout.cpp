#include "shell/host/idle_logout.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/terminal_modes.h"

namespace talvero::shell {

namespace {

constexpr int kCheckSeconds = 15;

// Signal handlers reach only static storage.
volatile sig_atomic_t gFd = -1;
std::int64_t gLimit = 0;
std::int64_t gArmedAt = 0;

std::int64_t realSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec;
}

extern "C" void checkIdle(int) {
  const int saved = errno;
  struct stat info {};
  if (gFd >= 0 && ::fstat(gFd, &info) == 0) {
    const std::int64_t read = info.st_atim.tv_sec;
    if (idleTooLong(realSeconds(), read > gArmedAt ? read : gArmedAt, gLimit)) {
      // The program on the terminal goes first (a second at most), so that what it draws as it
      // ends does not cover the notice.
      const pid_t program = ::tcgetpgrp(gFd);
      if (program > 0 && program != ::getpgrp()) {
        ::kill(-program, SIGHUP);
        ::kill(-program, SIGCONT);
        for (int waited = 0; waited < 100 && ::tcgetpgrp(gFd) == program && ::kill(-program, 0) == 0;
             ++waited) {
          timespec t{0, 10'000'000};
          ::nanosleep(&t, nullptr);
        }
      }
      // In the terminal's own characters and colours, whatever the program left set.
      (void)!::write(gFd, kInputModesReset.data(), kInputModesReset.size());
      (void)!::write(gFd, kTextModesReset.data(), kTextModesReset.size());
      (void)!::write(gFd, kIdleNotice, std::strlen(kIdleNotice));
      // As the terminal hanging up: the session's own handler ends everything it started.
      ::kill(::getpid(), SIGHUP);
      ::kill(::getpid(), SIGTERM);
    }
  }
  errno = saved;
}

}  // namespace

bool idleTooLong(std::int64_t now, std::int64_t lastInput, std::int64_t limit) {
  return limit > 0 && now - lastInput >= limit;
}

bool armIdleLogout(int fd, int minutes) {
  if (minutes <= 0) return true;
  if (::isatty(fd) != 1) return false;
  gFd = fd;
  gLimit = static_cast<std::int64_t>(minutes) * 60;
  gArmedAt = realSeconds();
  struct sigaction action {};
  action.sa_handler = checkIdle;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGALRM, &action, nullptr) != 0) return false;
  itimerval every{{kCheckSeconds, 0}, {kCheckSeconds, 0}};
  return ::setitimer(ITIMER_REAL, &every, nullptr) == 0;
}

}  // namespace talvero::shell
