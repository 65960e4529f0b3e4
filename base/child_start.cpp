#include "base/child_start.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace talvero {

namespace {

// Crosses the pipe as raw bytes, which works because both ends are the same program image. It is
// small enough for the pipe to take it in one piece.
struct Failure {
  int step;
  int error;
};

// What ignoreInThisProcess found, by signal: 0 nothing changed, 1 the default, 2 ignored.
volatile sig_atomic_t gFound[NSIG] = {};

// The child's side, in the parent's memory until the exec; returns only when a step failed.
Failure prepareAndExec(const ChildStart& start) {
  using Step = ChildStarted::Step;
  if (start.group == ChildStart::Group::own) {
    if (::setpgid(0, 0) != 0) return {Step::setup, errno};
    // With every signal held, a group in the background may take the terminal's foreground.
    if (start.terminal >= 0) ::tcsetpgrp(start.terminal, ::getpid());
  } else if (start.group == ChildStart::Group::session) {
    if (::setsid() < 0) return {Step::setup, errno};
    if (::ioctl(start.terminal, TIOCSCTTY, 0) != 0) return {Step::setup, errno};
    for (int fd = 0; fd <= 2; ++fd) {
      if (::dup2(start.terminal, fd) < 0) return {Step::setup, errno};
    }
  }
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction ignored = standard;
  ignored.sa_handler = SIG_IGN;
  for (int s = 1; s < NSIG; ++s) {
    if (gFound[s] != 0) {
      ::sigaction(s, gFound[s] == 2 ? &ignored : &standard, nullptr);
      continue;
    }
    struct sigaction now {};
    if (::sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN)
      continue;
    ::sigaction(s, &standard, nullptr);  // the parent's handler
  }
  for (const int s : start.defaults) ::sigaction(s, &standard, nullptr);
  for (const int s : start.defaultsUnlessIgnored) {
    struct sigaction now {};
    if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &standard, nullptr);
  }
  if (start.folder && ::chdir(start.folder) != 0) return {Step::folder, errno};
  for (const ChildStart::Descriptor& d : start.descriptors) {
    int source = d.source;
    if (d.path) {
      source = ::open(d.path, d.flags | O_CLOEXEC, 0666);
      if (source < 0) return {Step::setup, errno};
    }
    if (source != d.target && ::dup2(source, d.target) < 0) return {Step::setup, errno};
    if (source == d.target) ::fcntl(source, F_SETFD, 0);
    if (d.path && source != d.target) ::close(source);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, start.mask ? start.mask : &none, nullptr);
  char* const* environment = start.environment ? start.environment : environ;
  if (start.searchPath)
    ::execvpe(start.file, start.argv, environment);
  else
    ::execve(start.file, start.argv, environment);
  return {Step::exec, errno};
}

}  // namespace

void ignoreInThisProcess(int signal) {
  if (signal <= 0 || signal >= NSIG) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {};
  if (::sigaction(signal, &ignore, &before) != 0) return;
  if (gFound[signal] == 0) gFound[signal] = before.sa_handler == SIG_IGN ? 2 : 1;
}

ChildStarted startChild(const ChildStart& start) {
  ChildStarted started;
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  // Written by the child before it ends, read once it has (vfork returns when the child has
  // exec'd or ended).
  volatile Failure failure{ChildStarted::none, 0};
  const pid_t pid = ::vfork();
  if (pid == 0) {
    const Failure failed = prepareAndExec(start);
    failure.step = failed.step;
    failure.error = failed.error;
    ::_exit(127);
  }
  const int error = errno;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) {
    started.failed = ChildStarted::process;
    started.error = error;
    return started;
  }
  if (failure.step == ChildStarted::none) {
    started.pid = pid;
    return started;
  }
  waitForChild(pid);
  started.failed = static_cast<ChildStarted::Step>(failure.step);
  started.error = failure.error;
  return started;
}

void keepOnlyDescriptor(int keep) {
  // Descriptors 0 to 2 are overwritten whatever they are, so `keep` has to be 3 or higher to
  // survive.
  const int none = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) ::dup2(none, fd);
  // After a fork the parent's descriptors are numbers only, with no owner in the child to close
  // them (none may run its destructor there), so they are closed by number.
  const int top = static_cast<int>(::sysconf(_SC_OPEN_MAX));
  for (int fd = 3; fd < top && fd < 65536; ++fd) {
    if (fd != keep) ::close(fd);
  }
}

std::optional<int> waitForChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return status;
}

}  // namespace talvero
