#include "shell/host/session_reaper.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "base/child_start.h"
#include "base/unique_fd.h"

namespace talvero::shell {

namespace {

// Far above the processes one session runs; a longer list is ended in several rounds.
constexpr int kMaxProcesses = 8192;

struct Process {
  pid_t pid;
  pid_t parent;
  pid_t group;
  char state;  // as /proc shows it: R, S, T (stopped), Z (zombie)...
};
// Signal handlers reach only static storage.
Process gTable[kMaxProcesses];
pid_t gFound[kMaxProcesses];
volatile sig_atomic_t gReaper = 0;

void nap() {
  timespec t{0, 10'000'000};
  ::nanosleep(&t, nullptr);
}

// Async-signal-safe: the numbers below in text.
int readNumber(const char*& at) {
  int n = 0;
  while (*at >= '0' && *at <= '9') n = n * 10 + (*at++ - '0');
  return n;
}

// One process's record from /proc/PID/stat: after the name in parentheses (which may hold any
// character, so the last ')' counts) come the state, the parent and the process group.
bool readProcess(pid_t pid, Process& process) {
  char path[32] = "/proc/";
  char digits[16];
  int n = 0;
  for (pid_t p = pid; p > 0; p /= 10) digits[n++] = static_cast<char>('0' + p % 10);
  int at = 6;
  while (n > 0) path[at++] = digits[--n];
  for (const char c : "/stat") path[at++] = c;
  const UniqueFd fd = openDescriptor(path, O_RDONLY | O_CLOEXEC);
  if (!fd) return false;
  char text[512];
  const ssize_t got = ::read(fd.get(), text, sizeof text - 1);
  if (got <= 0) return false;
  text[got] = '\0';
  const char* close = nullptr;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == ')') close = c;
  }
  if (close == nullptr || close[1] != ' ' || close[2] == '\0' || close[3] != ' ') return false;
  const char* field = close + 4;
  const pid_t parent = readNumber(field);
  if (*field++ != ' ') return false;
  process = {pid, parent, readNumber(field), close[2]};
  return true;
}

// Async-signal-safe: reads every process's record into gTable; returns how many.
int readTable() {
  const UniqueFd dir = openDescriptor("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!dir) return 0;
  int count = 0;
  alignas(8) char buffer[8192];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, dir.get(), buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got && count < kMaxProcesses;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* digits = entry->d_name;
      if (*digits < '1' || *digits > '9') continue;
      const pid_t pid = readNumber(digits);
      if (*digits != '\0') continue;
      if (readProcess(pid, gTable[count])) ++count;
    }
  }
  return count;
}

// Async-signal-safe: every living descendant of this process, found through the parents that
// /proc records (a zombie is left to the reaping, and its children come to this process when it
// is reaped). Returns how many went into gFound.
int findDescendants() {
  const int count = readTable();
  // Descendants: whoever has a descendant (or this process) as parent, until nothing is added.
  const pid_t self = ::getpid();
  int found = 0;
  bool added = true;
  while (added) {
    added = false;
    for (int i = 0; i < count; ++i) {
      Process& p = gTable[i];
      if (p.pid == 0 || p.state == 'Z' || p.state == 'X') continue;
      bool ours = p.parent == self;
      for (int j = 0; j < found && !ours; ++j) ours = gFound[j] == p.parent;
      if (!ours) continue;
      gFound[found++] = p.pid;
      p.pid = 0;  // counted
      added = true;
    }
  }
  return found;
}

void reapAll() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// Sends the signal to every descendant; returns how many it could reach.
int signalDescendants(int count, int signal) {
  int reached = 0;
  for (int i = 0; i < count; ++i) {
    if (::kill(gFound[i], signal) == 0) ++reached;
  }
  return reached;
}

}  // namespace

void becomeSessionReaper() {
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0) gReaper = 1;
}

bool isSessionReaper() { return gReaper != 0; }

void endDescendants(int signal) {
  // A second of grace for SIGHUP and SIGTERM, asked again of newcomers every tenth of a second.
  for (int round = 0; round < 100; ++round) {
    reapAll();
    const int count = findDescendants();
    if (count == 0) return;
    if (round % 10 == 0) {
      if (signalDescendants(count, signal) == 0) return;  // none is ours to signal
      signalDescendants(count, SIGTERM);
      signalDescendants(count, SIGCONT);
    }
    nap();
  }
  // Then SIGKILL, until none is left (a process in an uninterruptible wait may take a while).
  for (int round = 0; round < 1000; ++round) {
    reapAll();
    const int count = findDescendants();
    if (count == 0 || signalDescendants(count, SIGKILL) == 0) return;
    nap();
  }
}

bool groupHasStopped(pid_t group) {
  const int count = readTable();
  for (int i = 0; i < count; ++i) {
    if (gTable[i].group == group && gTable[i].state == 'T') return true;
  }
  return false;
}

bool removeWhenGone(const std::filesystem::path& folder) {
  UniqueFd ends[2];
  if (!openPipe(ends, O_CLOEXEC)) return false;
  const pid_t middle = ::fork();
  if (middle < 0) return false;
  if (middle == 0) {
    // The watcher is a grandchild whose parent has ended: it belongs to init, not to the session.
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP}) ::signal(s, SIG_IGN);
    ends[1].reset();
    // It keeps no terminal open, so that a hang-up of the session's terminal is complete.
    keepOnlyDescriptor(ends[0].get());
    for (;;) {
      char byte;
      const ssize_t n = ::read(ends[0].get(), &byte, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    ::_exit(0);
  }
  ends[0].reset();
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // The write end stays open, unseen by programs (close-on-exec), until this process ends: its
  // close is what tells the watcher.
  ends[1].release();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace talvero::shell
