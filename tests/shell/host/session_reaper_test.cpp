// The end of a login session: every descendant ends, also a daemon that forked away into a
// session of its own and deaf to hang-ups, and a stopped one; a stopped member of a group is seen
// although it is no child of the shell.
#include "shell/host/session_reaper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace talvero::shell {
namespace {

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// Waits up to two seconds for the condition.
template <typename Condition>
bool soon(Condition condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SessionReaper, EndsEveryDescendantWhereverItWent) {
  becomeSessionReaper();
  ASSERT_TRUE(isSessionReaper());
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // A daemon: its parent ends at once, it leads a session of its own and ignores SIGHUP and
  // SIGTERM; only SIGKILL ends it. Being an orphan, it comes to the reaper.
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    const pid_t daemon = ::fork();
    if (daemon == 0) {
      ::setsid();
      ::signal(SIGHUP, SIG_IGN);
      ::signal(SIGTERM, SIG_IGN);
      const pid_t self = ::getpid();
      (void)!::write(ends[1], &self, sizeof self);
      for (;;) ::pause();
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  pid_t daemon = 0;
  ASSERT_EQ(::read(ends[0], &daemon, sizeof daemon), static_cast<ssize_t>(sizeof daemon));
  ::close(ends[0]);
  ASSERT_EQ(::waitpid(parent, nullptr, 0), parent);
  // A stopped program in a group of its own.
  const pid_t stopped = ::fork();
  ASSERT_GE(stopped, 0);
  if (stopped == 0) {
    ::setpgid(0, 0);
    ::raise(SIGSTOP);
    for (;;) ::pause();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(stopped, &status, WUNTRACED), stopped);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(soon([&] { return groupHasStopped(stopped); }));
  ASSERT_TRUE(alive(daemon));

  endDescendants(SIGHUP);
  EXPECT_FALSE(alive(daemon));
  EXPECT_FALSE(alive(stopped));
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a descendant is left to reap";
  EXPECT_EQ(errno, ECHILD);
}

// A process that forks and lets its parent end, over and over, deaf to hang-ups, never outruns
// the end: it is stopped as a whole before it is killed.
TEST(SessionReaper, AProcessThatKeepsForkingAwayDoesNotOutrunTheEnd) {
  becomeSessionReaper();
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::close(ends[0]);
    ::setpgid(0, 0);  // a program of the session, in a group of its own
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGTERM, SIG_IGN);
    (void)!::write(ends[1], "x", 1);
    ::close(ends[1]);
    // Bounded, so that a reaper that fails cannot flood the machine: a fork every half a
    // millisecond (each far quicker than a read of /proc), and an end by itself after ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      if (::fork() != 0) ::_exit(0);  // the parent ends, the child goes on as an orphan
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  char started = 0;
  ASSERT_EQ(::read(ends[0], &started, 1), 1);
  ::close(ends[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  endDescendants(SIGHUP);
  // Nothing of it is left: no descendant to reap, and none comes later.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a descendant is left";
  EXPECT_EQ(errno, ECHILD);
}

TEST(SessionReaper, AGroupLetGoOnHasNoStoppedMember) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setpgid(0, 0);
    ::raise(SIGSTOP);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(groupHasStopped(child));
  ::kill(-child, SIGCONT);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_FALSE(groupHasStopped(child));
}

}  // namespace
}  // namespace talvero::shell
