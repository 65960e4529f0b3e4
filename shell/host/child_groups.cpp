#include "shell/host/child_groups.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "base/child_start.h"
#include "console/tty/host_write.h"
#include "console/tty/palette_probe.h"
#include "console/tty/terminal_caps.h"
#include "console/tty/terminfo.h"
#include "console/tty/terminal_session.h"
#include "shell/host/session_reaper.h"
#include "shell/language/dos_messages.h"

namespace talvero::shell {

namespace {

constexpr int kMaxGroups = 64;
// Every signal whose default would end the shell but the keys' own (Ctrl+C and Ctrl+\ only
// interrupt it) and a crash's, which come below.
constexpr int kTermination[] = {SIGHUP,  SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
                                SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kTerminationCount = static_cast<int>(std::size(kTermination));
// A crash: the terminal back, then the end the crash would have had.
constexpr int kCrash[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU};
constexpr int kCrashCount = static_cast<int>(std::size(kCrash));
// A write to a closed pipe or beyond the file-size limit fails instead (every write is checked).
constexpr int kFailedWrite[] = {SIGPIPE, SIGXFSZ};

// Signal handlers reach only static storage, so the groups' state lives here.
struct GroupState {
  int inFd = -1;
  int outFd = -1;
  bool jobControl = false;  // inFd is a terminal
  bool modes = false;       // outFd takes the prompt's display modes
  std::string_view killedModes;  // what goes before them after a program a signal ended
  ChildGroups::StopRule rule = ChildGroups::StopRule::stopWithIt;
  termios settings{};
  volatile sig_atomic_t settingsKnown = 0;
  int inFlags = -1;
  int outFlags = -1;
  volatile sig_atomic_t running = 0;          // the program waited for
  volatile sig_atomic_t runningOwnGroup = 0;  // it leads a group of its own
  bool noTerminal = false;                    // none of the standard descriptors is a terminal
  volatile sig_atomic_t gaveTerminal = 0;     // that group holds the terminal
  // Groups whose first program has ended but which still hold processes.
  volatile sig_atomic_t left[kMaxGroups] = {};
  volatile sig_atomic_t leftCount = 0;
};
GroupState g;
bool gHandled[kTerminationCount] = {};
struct sigaction gOld[kTerminationCount];
struct sigaction gOldCrash[kCrashCount];
struct sigaction gOldFailedWrite[std::size(kFailedWrite)];
struct sigaction gOldChild;
std::array<char, 1 << 16> gAltStack alignas(16);
std::string gKilledModes;  // made before the handlers can read it

// SIGCHLD only wakes the wait for a program (a signal ignored by default would not).
extern "C" void noteChild(int) {}

void nap() {
  timespec t{0, 10'000'000};
  ::nanosleep(&t, nullptr);
}

// Reaps every child that has ended but `keep`, which is waited for on its own.
void reapOthers(pid_t keep) {
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0 ||
        info.si_pid == keep) {
      return;
    }
    ::waitpid(info.si_pid, nullptr, WNOHANG);
  }
}

bool holdsProcesses(pid_t group) { return ::kill(-group, 0) == 0 || errno == EPERM; }

// A group whose first program has been reaped is ours while it holds processes and no process
// has its number: that number cannot be given to a new process before the group is empty.
bool leftAlive(pid_t group) {
  if (::kill(group, 0) == 0 || errno != ESRCH) return false;
  return holdsProcesses(group);
}

// Puts the terminal's foreground back to the shell's group, with SIGTTOU held off: the shell asks
// from the background.
void takeTerminal() {
  if (!g.gaveTerminal) return;
  sigset_t hold;
  sigset_t before;
  sigemptyset(&hold);
  sigaddset(&hold, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &hold, &before);
  ::tcsetpgrp(g.inFd, ::getpgrp());
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  g.gaveTerminal = 0;
}

void giveTerminal(pid_t group) {
  sigset_t hold;
  sigset_t before;
  sigemptyset(&hold);
  sigaddset(&hold, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &hold, &before);
  if (::tcsetpgrp(g.inFd, group) == 0) g.gaveTerminal = 1;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Async-signal-safe: the signal to every group (and to a program that has none of its own),
// SIGCONT so that a stopped one can take it, half a second for them to end, SIGKILL for the rest.
void endGroups(int signal) {
  pid_t groups[kMaxGroups];
  int count = 0;
  for (int i = 0; i < g.leftCount && i < kMaxGroups; ++i) {
    if (leftAlive(g.left[i])) groups[count++] = g.left[i];
  }
  pid_t leader = g.running;  // the program waited for, not reaped yet
  const pid_t group = leader > 0 && g.runningOwnGroup ? leader : 0;
  pid_t alone = leader > 0 && !g.runningOwnGroup ? leader : 0;
  const auto send = [&](int s) {
    if (group > 0) ::kill(-group, s);
    if (alone > 0) ::kill(alone, s);
    for (int i = 0; i < count; ++i) ::kill(-groups[i], s);
  };
  // The program waited for counts as a member of its group until it is reaped.
  const auto groupAlive = [&] {
    return group > 0 && (leader > 0 ? holdsProcesses(group) : leftAlive(group));
  };
  const auto anyAlive = [&] {
    if (leader > 0 && ::waitpid(leader, nullptr, WNOHANG) == leader) leader = alone = 0;
    bool any = alone > 0 || groupAlive();
    for (int i = 0; i < count; ++i) any = any || leftAlive(groups[i]);
    return any;
  };
  if (leader == 0 && count == 0) return;
  send(signal);
  send(SIGCONT);
  for (int waited = 0; waited < 50; ++waited) {
    if (!anyAlive()) return;
    nap();
  }
  if (alone > 0) ::kill(alone, SIGKILL);
  if (groupAlive()) ::kill(-group, SIGKILL);
  for (int i = 0; i < count; ++i) {
    if (leftAlive(groups[i])) ::kill(-groups[i], SIGKILL);
  }
}

// Async-signal-safe: the terminal as the shell found it, when the shell holds it; `killed`: after
// a program that may not have put back what it changed.
void restoreTerminal(bool killed) {
  takeTerminal();
  if (g.jobControl && ::tcgetpgrp(g.inFd) != ::getpgrp()) return;
  if (g.inFlags >= 0) ::fcntl(g.inFd, F_SETFL, g.inFlags);
  if (g.outFlags >= 0) ::fcntl(g.outFd, F_SETFL, g.outFlags);
  if (g.settingsKnown) ::tcsetattr(g.inFd, TCSANOW, &g.settings);
  if (g.modes) {
    // Never wait on a terminal whose output is held (Ctrl+S): the shell is ending.
    if (g.outFlags >= 0) ::fcntl(g.outFd, F_SETFL, g.outFlags | O_NONBLOCK);
    if (killed) tty::writeAll(g.outFd, g.killedModes);
    tty::writeAll(g.outFd, kPromptModes);
    if (g.outFlags >= 0) ::fcntl(g.outFd, F_SETFL, g.outFlags);
  }
}

extern "C" void onTermination(int signal) {
  const bool running = g.running != 0;
  endGroups(signal);
  if (isSessionReaper()) endDescendants(signal);
  restoreTerminal(running);
  tty::TerminalSession::endBySignal(signal);
}

// The shell's programs are hung up as at any end of the shell, and the crash ends it.
extern "C" void onCrash(int signal) {
  const bool running = g.running != 0;
  endGroups(SIGHUP);
  if (isSessionReaper()) endDescendants(SIGHUP);
  restoreTerminal(running);
  tty::TerminalSession::endBySignal(signal);
}

// Holds off the termination signals while the groups' records change.
class HoldTermination {
 public:
  HoldTermination() {
    sigset_t hold;
    sigemptyset(&hold);
    for (int s : kTermination) sigaddset(&hold, s);
    sigaddset(&hold, SIGTTOU);
    sigaddset(&hold, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &hold, &before_);
  }
  ~HoldTermination() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HoldTermination(const HoldTermination&) = delete;
  HoldTermination& operator=(const HoldTermination&) = delete;
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_{};
};

// Keeps the record of a group that still holds processes; forgets the empty ones.
void keepIfLeft(pid_t group) {
  int kept = 0;
  for (int i = 0; i < g.leftCount; ++i) {
    const pid_t p = g.left[i];
    if (p != group && leftAlive(p)) g.left[kept++] = p;
  }
  g.leftCount = kept;
  if (leftAlive(group) && g.leftCount < kMaxGroups) {
    g.left[g.leftCount] = group;
    g.leftCount = g.leftCount + 1;
  }
}

bool hungUp(int fd) {
  pollfd p{fd, 0, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

// Waits until a program changes (SIGCHLD), the time given (if any) has passed, or, where the shell
// ends by hang-ups, the terminal hangs up, which is then one: a shell that leads no session is
// never sent SIGHUP for it.
void waitForChange(const sigset_t& open, const timespec* timeout) {
  const bool hangUps = g.jobControl && gHandled[0];
  pollfd p{g.inFd, 0, 0};
  if (!hangUps && timeout == nullptr) {
    ::sigsuspend(&open);
    return;
  }
  if (::ppoll(&p, hangUps ? 1 : 0, timeout, &open) > 0 &&
      (p.revents & (POLLHUP | POLLERR)) != 0) {
    // As the handler would run: the termination signals held off.
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : kTermination) sigaddset(&ending, s);
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
    onTermination(SIGHUP);
  }
}

bool understandsModes() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool linuxConsole() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strncmp(term, "linux", 5) == 0;
}

// The handler, unless the signal was ignored when the shell started (nohup): then it stays so.
bool takeOver(int signal, void (*handler)(int), int flags, struct sigaction& old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : kTermination) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGCHLD}) sigaddset(&action.sa_mask, s);
  action.sa_flags = flags;
  return ::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN &&
         ::sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

ChildGroups::ChildGroups(int inFd, int outFd, StopRule rule) {
  g.inFd = inFd;
  g.outFd = outFd;
  g.rule = rule;
  g.jobControl = ::isatty(inFd) == 1;
  g.modes = ::isatty(outFd) == 1 && understandsModes();
  gKilledModes.clear();
  if (g.modes && linuxConsole()) {
    gKilledModes = kKilledProgramModesLinux;
  } else if (g.modes) {
    const char* term = std::getenv("TERM");
    const auto info = tty::TermInfo::load(term);
    const tty::ProfileSettings settings = tty::settingsFromEnvironment(term, outFd);
    // Inside GNU screen the colours are those of the terminal screen runs in (the programs set
    // them there); screen keeps its own cursor.
    gKilledModes = settings.insideScreen ? tty::PaletteProbe::throughScreen(kKilledProgramColours)
                                         : std::string(kKilledProgramColours);
    if (!settings.insideScreen) gKilledModes += tty::ownCursorShape(info, settings).value_or("");
  }
  g.killedModes = gKilledModes;
  g.noTerminal =
      ::isatty(STDIN_FILENO) != 1 && ::isatty(STDOUT_FILENO) != 1 && ::isatty(STDERR_FILENO) != 1;
  g.settingsKnown = 0;
  g.inFlags = ::fcntl(inFd, F_GETFL);
  g.outFlags = ::fcntl(outFd, F_GETFL);
  g.running = 0;
  g.gaveTerminal = 0;
  g.leftCount = 0;
  // A shell started with hang-ups ignored (nohup) keeps them ignored, for its programs too.
  for (int i = 0; i < kTerminationCount; ++i) gHandled[i] = takeOver(kTermination[i], onTermination, 0, gOld[i]);
  stack_t alt{};
  alt.ss_sp = gAltStack.data();
  alt.ss_size = gAltStack.size();
  ::sigaltstack(&alt, nullptr);
  for (int i = 0; i < kCrashCount; ++i) {
    takeOver(kCrash[i], onCrash, SA_ONSTACK | SA_NODEFER | SA_RESETHAND, gOldCrash[i]);
  }
  for (std::size_t i = 0; i < std::size(kFailedWrite); ++i) {
    ::sigaction(kFailedWrite[i], nullptr, &gOldFailedWrite[i]);
    ::signal(kFailedWrite[i], SIG_IGN);
  }
  struct sigaction child {};
  child.sa_handler = noteChild;
  sigemptyset(&child.sa_mask);
  child.sa_flags = SA_RESTART;
  ::sigaction(SIGCHLD, &child, &gOldChild);
}

ChildGroups::~ChildGroups() {
  for (int i = 0; i < kTerminationCount; ++i) {
    if (gHandled[i]) ::sigaction(kTermination[i], &gOld[i], nullptr);
    gHandled[i] = false;
  }
  for (int i = 0; i < kCrashCount; ++i) ::sigaction(kCrash[i], &gOldCrash[i], nullptr);
  for (std::size_t i = 0; i < std::size(kFailedWrite); ++i) {
    ::sigaction(kFailedWrite[i], &gOldFailedWrite[i], nullptr);
  }
  ::sigaction(SIGCHLD, &gOldChild, nullptr);
}

void ChildGroups::setPromptSettings(const termios& settings) {
  HoldTermination hold;
  g.settings = settings;
  g.settingsKnown = 1;
}

bool ChildGroups::writesModes() const { return g.modes; }

std::string_view ChildGroups::killedProgramModes() const { return g.killedModes; }

bool ChildGroups::terminalGone() const { return g.jobControl && hungUp(g.inFd); }

ChildEnd ChildGroups::run(const char* file, char* const argv[], const char* folder,
                          const std::function<void()>& onStop,
                          const std::vector<ChildStart::Descriptor>& descriptors) {
  ChildEnd end;
  HoldTermination hold;
  const bool give = g.jobControl && ::tcgetpgrp(g.inFd) == ::getpgrp();
  // A program that cannot be given the terminal stays in the shell's group, where the terminal
  // treats it as it treats the shell.
  const bool own = give || g.noTerminal;
  ChildStart start;
  start.file = file;
  start.argv = argv;
  start.folder = folder;
  start.descriptors = descriptors;
  start.group = own ? ChildStart::Group::own : ChildStart::Group::same;
  start.terminal = give ? g.inFd : -1;
  start.mask = &hold.before();
  // What the shell changed goes back; what the shell's own parent ignored stays ignored, but for
  // Ctrl+Z, which a login session ignores for itself only.
  start.defaults = {SIGTSTP};
  for (std::size_t i = 0; i < std::size(kFailedWrite); ++i) {
    if (gOldFailedWrite[i].sa_handler != SIG_IGN) start.defaults.push_back(kFailedWrite[i]);
  }
  start.defaultsUnlessIgnored = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTTIN, SIGTTOU};
  const ChildStarted started = startChild(start);
  switch (started.failed) {
    case ChildStarted::none: break;
    case ChildStarted::process:
    case ChildStarted::setup: return end;
    case ChildStarted::exec:
      tty::writeAll(STDOUT_FILENO, dos_message::forLineMode(dos_message::kBadCommand));
      [[fallthrough]];
    case ChildStarted::folder:
      // As a program that could not be run ends.
      end.started = true;
      end.status = W_EXITCODE(127, 0);
      return end;
  }
  const pid_t pid = started.pid;
  if (own) ::setpgid(pid, pid);
  if (give) giveTerminal(pid);
  g.running = pid;
  g.runningOwnGroup = own;
  const pid_t all = own ? -pid : pid;
  end.started = true;
  // The termination signals may come again; SIGCHLD stays held but for the waits.
  sigset_t waiting = hold.before();
  sigaddset(&waiting, SIGCHLD);
  ::sigprocmask(SIG_SETMASK, &waiting, nullptr);
  // After the group is let go on, it is watched for a while: a process of it that stops late (a
  // pager stops itself only after its SIGTSTP handler has run) is let go on too, although the
  // shell, not its parent, is never told.
  constexpr timespec kWatchStep{0, 20'000'000};
  constexpr int kWatchSteps = 100;
  int watching = 0;
  for (;;) {
    // Orphans that come to a session's reaper are reaped as they end, not kept as zombies.
    reapOthers(pid);
    const pid_t changed = ::waitpid(pid, &end.status, WUNTRACED | WNOHANG);
    if (changed < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (changed == 0) {
      waitForChange(hold.before(), watching > 0 ? &kWatchStep : nullptr);
      if (watching > 0 && own) {
        --watching;
        if (groupHasStopped(pid) && ::kill(all, SIGCONT) == 0) watching = kWatchSteps;
      }
      continue;
    }
    if (!WIFSTOPPED(end.status)) break;
    const int why = WSTOPSIG(end.status);
    watching = kWatchSteps;
    if (g.rule == StopRule::resumeAtOnce) {
      // A program stopped for want of the terminal would only stop again: it is hung up.
      if (why == SIGTTIN || why == SIGTTOU) ::kill(all, SIGHUP);
      ::kill(all, SIGCONT);
      continue;
    }
    takeTerminal();
    if (onStop) onStop();
    if (give) giveTerminal(pid);
    ::kill(all, SIGCONT);
  }
  sigset_t records;
  sigemptyset(&records);
  for (int s : kTermination) sigaddset(&records, s);
  ::sigprocmask(SIG_BLOCK, &records, nullptr);
  g.running = 0;
  takeTerminal();
  if (own) keepIfLeft(pid);
  return end;
}

void ChildGroups::hangUpAll() {
  HoldTermination hold;
  endGroups(SIGHUP);
  g.leftCount = 0;
}

}  // namespace talvero::shell
