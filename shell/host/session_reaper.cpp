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

// Every process of the system is read to find the descendants, so the table holds more than the
// system's default limit of process ids (32768); static storage, touched only as far as it is used.
constexpr int kMaxProcesses = 65536;

struct Process {
  pid_t pid;
  pid_t parent;
  pid_t group;
  char state;  // as /proc shows it: R, S, T (stopped), Z (zombie)...
};
// Signal handlers reach only static storage.
Process gTable[kMaxProcesses];
pid_t gFound[kMaxProcesses];
char gFoundState[kMaxProcesses];
pid_t gFoundGroup[kMaxProcesses];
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

// Async-signal-safe: "/proc/" and the numbers, each after a "/", as a path into `path`.
void procPath(char (&path)[96], long first, const char* middle, long second, const char* last) {
  int at = 0;
  const auto put = [&](const char* text) {
    while (*text != '\0' && at < 90) path[at++] = *text++;
  };
  const auto number = [&](long n) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    while (count > 0 && at < 90) path[at++] = digits[--count];
  };
  put("/proc/");
  number(first);
  put(middle);
  if (second >= 0) number(second);
  put(last);
  path[at] = '\0';
}

// Async-signal-safe: appends the children of every thread of `pid` (what each thread's children
// list in /proc shows at the instant it is read) to gFound from `found` on; the new count, or -1
// where the kernel keeps no such list.
int appendChildren(pid_t pid, int found) {
  char path[96];
  procPath(path, pid, "/task", -1, "");
  const UniqueFd tasks = openDescriptor(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!tasks) return found;  // it ended meanwhile
  alignas(8) char buffer[4096];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, tasks.get(), buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* digits = entry->d_name;
      if (*digits < '1' || *digits > '9') continue;
      const pid_t task = readNumber(digits);
      procPath(path, pid, "/task/", task, "/children");
      const UniqueFd list = openDescriptor(path, O_RDONLY | O_CLOEXEC);
      if (!list) {
        if (errno == ENOENT && pid == ::getpid()) return -1;
        continue;
      }
      char text[4096];
      const ssize_t n = ::read(list.get(), text, sizeof text - 1);
      if (n <= 0) continue;
      text[n] = '\0';
      for (const char* c = text; *c != '\0' && found < kMaxProcesses;) {
        if (*c < '0' || *c > '9') {
          ++c;
          continue;
        }
        gFound[found++] = readNumber(c);
      }
    }
  }
  return found;
}

// Async-signal-safe: every living descendant of this process into gFound (with its state and
// group); returns how many. Followed from this process down the children lists, which hold
// still as they are read, or, where the kernel has none, found through the parents that /proc
// records (a zombie is left to the reaping, and its children come to this process when it is
// reaped).
int findDescendants() {
  int found = appendChildren(::getpid(), 0);
  if (found >= 0) {
    for (int i = 0; i < found; ++i) {
      const int more = appendChildren(gFound[i], found);
      if (more > found) found = more;
    }
    int alive = 0;
    for (int i = 0; i < found; ++i) {
      Process p{};
      if (!readProcess(gFound[i], p) || p.state == 'Z' || p.state == 'X') continue;
      gFoundState[alive] = p.state;
      gFoundGroup[alive] = p.group;
      gFound[alive++] = p.pid;
    }
    return alive;
  }
  const int count = readTable();
  // Descendants: whoever has a descendant (or this process) as parent, until nothing is added.
  const pid_t self = ::getpid();
  found = 0;
  bool added = true;
  while (added) {
    added = false;
    for (int i = 0; i < count; ++i) {
      Process& p = gTable[i];
      if (p.pid == 0 || p.state == 'Z' || p.state == 'X') continue;
      bool ours = p.parent == self;
      for (int j = 0; j < found && !ours; ++j) ours = gFound[j] == p.parent;
      if (!ours) continue;
      gFoundState[found] = p.state;
      gFoundGroup[found] = p.group;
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

// Sends the signal to every descendant; returns how many it may signal (one that ended since
// it was found counts: its children come to this process).
int signalDescendants(int count, int signal) {
  int reached = 0;
  for (int i = 0; i < count; ++i) {
    if (::kill(gFound[i], signal) == 0 || errno != EPERM) ++reached;
  }
  return reached;
}

// Whether this process has a child, after the ended ones are reaped: its list of children is read
// at one instant, and every descendant, however fast it forks and ends, is at every instant a
// child of it or of one of its children. Without that list (a kernel without it), whether /proc
// shows a descendant, by two looks, since a process that forked and ended between two reads of
// /proc may hide its child once.
bool hasChildren() {
  reapAll();
  char path[64] = "/proc/self/task/";
  int at = 16;
  char digits[16];
  int n = 0;
  for (long t = ::syscall(SYS_gettid); t > 0; t /= 10) digits[n++] = static_cast<char>('0' + t % 10);
  while (n > 0) path[at++] = digits[--n];
  for (const char c : "/children") path[at++] = c;
  const UniqueFd fd = openDescriptor(path, O_RDONLY | O_CLOEXEC);
  if (fd) {
    char byte = 0;
    ssize_t got;
    do {
      got = ::read(fd.get(), &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got >= 0) return got > 0;
  }
  for (int look = 0; look < 2; ++look) {
    reapAll();
    if (findDescendants() > 0) return true;
  }
  return false;
}

// Whether every living process of the group is a descendant found last (gFound, `count` of
// them), by a table of every process read now, and the group is not this process's own.
bool groupIsOurs(pid_t group, int count) {
  if (group <= 0 || group == ::getpgrp()) return false;
  const int all = readTable();
  for (int i = 0; i < all; ++i) {
    const Process& p = gTable[i];
    if (p.group != group || p.state == 'Z' || p.state == 'X') continue;
    bool ours = false;
    for (int j = 0; j < count && !ours; ++j) ours = gFound[j] == p.pid;
    if (!ours) return false;
  }
  return true;
}

// Stops every descendant, again and again, until two looks in a row find them all stopped: a
// process that keeps forking cannot outrun it, since a stopped one forks no more. Returns how many there
// are (they stay stopped).
int freezeDescendants() {
  int before = -1;  // how many the last look found, all stopped (-1: not all were)
  // Bounded: a process in an uninterruptible wait never shows as stopped.
  for (int round = 0; round < 500; ++round) {
    if (!hasChildren()) return 0;
    const int count = findDescendants();
    bool allStopped = true;
    pid_t stoppedGroups[64];
    int groups = 0;
    for (int i = 0; i < count; ++i) {
      if (gFoundState[i] == 'T' || gFoundState[i] == 't') continue;
      allStopped = false;
      // A signal to a group reaches every member at once, also one being forked: a process that
      // forks and ends faster than /proc can be read is caught by its group.
      const pid_t group = gFoundGroup[i];
      bool done = false;
      for (int j = 0; j < groups && !done; ++j) done = stoppedGroups[j] == group;
      if (!done && groups < 64 && groupIsOurs(group, count)) {
        ::kill(-group, SIGSTOP);
        stoppedGroups[groups++] = group;
      }
      ::kill(gFound[i], SIGSTOP);
    }
    if (count == 0) allStopped = false;  // a child /proc did not show in time
    if (allStopped && count == before) return count;
    before = allStopped ? count : -1;
    if (!allStopped) {
      timespec t{0, 1'000'000};
      ::nanosleep(&t, nullptr);
    }
  }
  return findDescendants();
}

}  // namespace

void becomeSessionReaper() {
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0) gReaper = 1;
}

bool isSessionReaper() { return gReaper != 0; }

void endDescendants(int signal) {
  // A second of grace for SIGHUP and SIGTERM, asked again of newcomers every tenth of a second.
  for (int round = 0; round < 100; ++round) {
    if (!hasChildren()) return;
    const int count = findDescendants();
    if (round % 10 == 0 && count > 0) {
      if (signalDescendants(count, signal) == 0) return;  // none is ours to signal
      signalDescendants(count, SIGTERM);
      signalDescendants(count, SIGCONT);
    }
    nap();
  }
  // What is left is stopped as a whole and then killed, so that nothing forks meanwhile.
  const int frozen = freezeDescendants();
  if (frozen > 0) {
    signalDescendants(frozen, SIGKILL);
    nap();  // they end as zombies, reaped below
  }
  // Then SIGKILL, until none is left (a process in an uninterruptible wait may take a while).
  for (int round = 0; round < 1000; ++round) {
    if (!hasChildren()) return;
    const int count = findDescendants();
    if (count > 0 && signalDescendants(count, SIGKILL) == 0) return;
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
